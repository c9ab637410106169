#include "engine/render/cloud_lattice.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"

namespace engine::render {
namespace {
// The camera may move this far in noise units (1000 m) from where the lattice was baked for:
// further than any camera of a mission goes from where the mission starts.
constexpr float kMargin = 2.f;

glm::vec2 cameraTerm(const glm::vec3& cameraPos) {
    return glm::vec2(cameraPos.x, cameraPos.z) * 0.002f;
}
}  // namespace

void CloudLattice::reach(glm::vec2 term, float margin, glm::ivec2& lo, glm::ivec2& hi) {
    // Sky.glsl reads the clouds for directions d above the horizon at
    // p = d.xz / (d.y + 0.12) * 1.6 + camera term, so |p - camera term| < 1.6 / 0.12; two sums
    // of four octaves read p and p * 3.1 + 5, each octave on from the one before at
    // p * 2.03 + (17, 9). The octaves' boxes are that box scaled and moved.
    const float r = 1.6f / 0.12f + 0.01f + margin;
    glm::vec2 mn(1e30f), mx(-1e30f);
    for (auto [scale, offset] : {std::pair{1.f, glm::vec2(0.f)}, std::pair{3.1f, glm::vec2(5.f)}}) {
        glm::vec2 a = (term - r) * scale + offset, b = (term + r) * scale + offset;
        for (int octave = 0; octave < 4; octave++) {
            mn = glm::min(mn, a);
            mx = glm::max(mx, b);
            a = a * 2.03f + glm::vec2(17.f, 9.f);
            b = b * 2.03f + glm::vec2(17.f, 9.f);
        }
    }
    // The cell's first corner below each position, with a point to spare for rounding.
    lo = glm::ivec2(glm::floor(mn)) - 1;
    hi = glm::ivec2(glm::floor(mx)) + 1;
}

bool CloudLattice::covers(const glm::vec3& cameraPos) const {
    return target_ &&
           glm::all(glm::lessThanEqual(glm::abs(cameraTerm(cameraPos) - bakedFor_), glm::vec2(kMargin)));
}

bool CloudLattice::bake(const glm::vec3& cameraPos) {
    if (!bakeMaterial_) bakeMaterial_ = Material::create("Hidden/CloudLattice");
    if (!bakeMaterial_->shader() || !bakeMaterial_->shader()->program()) return false;
    glm::vec2 term = cameraTerm(cameraPos);
    glm::ivec2 lo, hi;
    reach(term, kMargin, lo, hi);
    glm::ivec2 size = hi - lo + 1;
    if (!target_ || target_->width() != size.x || target_->height() != size.y) {
        target_ = std::make_unique<RenderTexture>(size.x, size.y, false);
        target_->filterMode = FilterMode::Point;
    }
    bakeMaterial_->setVector("_Origin", glm::vec4(glm::vec2(lo), 0.f, 0.f));
    RenderSystem::get().blit(nullptr, target_.get(), bakeMaterial_.get());
    rect_ = glm::vec4(glm::vec2(lo), 1.f / glm::vec2(size));
    bakedFor_ = term;
    log::info("Cloud lattice baked: ", size.x, "x", size.y, " points from (", lo.x, ", ", lo.y, ")");
    return true;
}

unsigned CloudLattice::texture() const {
    return target_ ? target_->glTexture() : 0;
}

void CloudLattice::release() {
    target_.reset();
}

}  // namespace engine::render
