#include "engine/ui/view_occluder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {
std::vector<ViewOccluder*>& enabledList() {
    static std::vector<ViewOccluder*> list;
    return list;
}
// Kept this far inside the opaque area, so a scaled-up view never shows an unshaded pixel
// at the edge.
constexpr float kMarginPixels = 2.f;
constexpr int kCircleSegments = 64;

struct Registration {
    Registration() {
        render::RenderSystem::get().setScreenOccluders(&ViewOccluder::screenTriangles);
        render::RenderSystem::get().setScreenCover(&ViewOccluder::coversScreen);
    }
} registration;
}  // namespace

void ViewOccluder::onEnable() {
    auto& l = enabledList();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void ViewOccluder::onDisable() {
    auto& l = enabledList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
ViewOccluder::~ViewOccluder() {
    onDisable();
}

void ViewOccluder::screenTriangles(std::vector<glm::vec2>& out) {
    out.clear();
    for (ViewOccluder* o : enabledList())
        if (!o->destroyed() && o->isActiveAndEnabled()) o->addTriangles(out);
}

// Only while it is drawn fully opaque: a fading bar shows the view through it.
bool ViewOccluder::opaqueNow() const {
    const GameObject& go = gameObject();
    auto* g = go.getComponent<Graphic>();
    return g && g->enabled() && g->drawColor(groupStateOf(go).alpha).a >= 0.999f;
}

bool ViewOccluder::coversScreen() {
    for (ViewOccluder* o : enabledList()) {
        if (o->destroyed() || !o->isActiveAndEnabled() || o->circleCutout > 0.f || !o->opaqueNow()) continue;
        RectLayout l = layoutOf(o->gameObject());
        if (!l.valid() || !l.canvas->isActiveAndEnabled() || l.scaleFactor <= 0.f) continue;
        // Upright (not turned), and reaching past every edge of the screen.
        glm::vec2 a = toScreen(l, l.rect.min), b = toScreen(l, l.rect.max);
        glm::vec2 ab = toScreen(l, {l.rect.min.x, l.rect.max.y}),
                  ba = toScreen(l, {l.rect.max.x, l.rect.min.y});
        bool upright = std::abs(a.x - ab.x) < 0.5f && std::abs(b.x - ba.x) < 0.5f &&
                       std::abs(a.y - ba.y) < 0.5f && std::abs(b.y - ab.y) < 0.5f;
        glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        if (upright && lo.x <= 0.f && lo.y <= 0.f && hi.x >= float(Screen::width()) &&
            hi.y >= float(Screen::height()))
            return true;
    }
    return false;
}

void ViewOccluder::addTriangles(std::vector<glm::vec2>& out) const {
    const GameObject& go = gameObject();
    RectLayout l = layoutOf(go);
    if (!l.valid() || !l.canvas->isActiveAndEnabled() || l.scaleFactor <= 0.f) return;
    if (!opaqueNow()) return;
    Rect r = l.rect;
    float margin = kMarginPixels / l.scaleFactor;
    glm::vec2 lo = r.min + margin, hi = r.max - margin;
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    auto put = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        out.push_back(toScreen(l, a));
        out.push_back(toScreen(l, b));
        out.push_back(toScreen(l, c));
    };
    if (circleCutout <= 0.f) {
        put(lo, {lo.x, hi.y}, hi);
        put(lo, hi, {hi.x, lo.y});
        return;
    }
    // The ring between the window and the rectangle, as quads along the rays from the centre:
    // the window's polygon is drawn round the ellipse (its edges touch it from outside), so
    // nothing inside the window is covered.
    glm::vec2 c = r.center();
    glm::vec2 half = (hi - lo) * 0.5f;
    glm::vec2 radius = (circleCutout * r.size() * 0.5f + margin) / std::cos(float(M_PI) / kCircleSegments);
    auto onRect = [&](glm::vec2 d) {
        float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        return c + d * t;
    };
    for (int i = 0; i < kCircleSegments; i++) {
        float a0 = 2.f * float(M_PI) * float(i) / kCircleSegments;
        float a1 = 2.f * float(M_PI) * float(i + 1) / kCircleSegments;
        glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        glm::vec2 in0 = c + d0 * radius, in1 = c + d1 * radius;
        glm::vec2 out0 = onRect(d0), out1 = onRect(d1);
        // Where the window reaches the rectangle's edge the ring has no width there.
        if (glm::length(out0 - c) <= glm::length(in0 - c) || glm::length(out1 - c) <= glm::length(in1 - c))
            continue;
        put(in0, out0, out1);
        put(in0, out1, in1);
    }
}

ENGINE_REGISTER(ViewOccluder)
void ViewOccluder::describe(Describe<ViewOccluder>& d) {
    d.field("circleCutout", &ViewOccluder::circleCutout);
}

}  // namespace engine::ui
