#include "engine/render/static_batch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <map>
#include <string_view>
#include <tuple>
#include <typeindex>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_names.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine::render {
namespace {
struct Registration {
    Registration() { World::get().addSystem(&StaticBatches::get()); }
} registration;

// What an object may carry and still be scenery: its mesh, its renderer and its colliders
// (which keep their own shapes; only the drawing is merged). Anything else (a script, a body,
// an animation, a light, a sound, particles) may move or change it.
bool onlyScenery(const GameObject& go) {
    static constexpr std::string_view kScenery[] = {"MeshFilter",     "MeshRenderer",    "BoxCollider",
                                                    "SphereCollider", "CapsuleCollider", "MeshCollider"};
    for (auto& c : go.components()) {
        std::string name = typeNameOf(std::type_index(typeid(*c)));
        if (std::find(std::begin(kScenery), std::end(kScenery), name) == std::end(kScenery)) return false;
    }
    return true;
}

// Shaders that only place a vertex by u_model and light it by u_normalMatrix, so a part
// baked into world space draws the very same. (Others read the object's origin.)
bool mergeableShader(const Material* m) {
    return m && m->shader() && m->shader()->name() == "Standard";
}

// The part, if this renderer can be merged: active and enabled, a mesh whose vertices are
// still here to copy, a usable material on every submesh, not mirrored (a mirrored part's
// faces turn inside out under its own matrix, which the merged mesh would not repeat).
bool mergeablePart(GameObject& go, StaticBatches::Part& out) {
    auto* r = go.getComponent<MeshRenderer>();
    auto* f = go.getComponent<MeshFilter>();
    if (!r || !f || !r->isActiveAndEnabled() || r->staticBatched() || !f->mesh) return false;
    Mesh& mesh = *f->mesh;
    const auto& mats = r->sharedMaterials();
    if (mats.empty() || mesh.positions.empty() || mesh.needsRebuild()) return false;
    glm::mat4 model = go.transform().localToWorld();
    if (glm::determinant(glm::mat3(model)) <= 0.f) return false;
    out.materials.clear();
    for (size_t sm = 0; sm < mesh.submeshes.size(); sm++) {
        Material* m = mats[std::min(sm, mats.size() - 1)].get();
        if (!mergeableShader(m)) return false;
        for (uint32_t i : mesh.submeshes[sm])
            if (i >= mesh.positions.size()) return false;
        out.materials.push_back(m);
    }
    out.renderer = r;
    out.filter = f;
    out.mesh = &mesh;
    out.model = model;
    out.layer = go.layer();
    out.castShadows = r->castShadows;
    return true;
}

// Every mergeable renderer below `go`, skipping whole subtrees that scripts or the data can
// reach: a referenced or tagged object, or one with anything but scenery on it, keeps what is
// under it apart too (hiding or moving it moves them).
void collect(GameObject& go, std::vector<StaticBatches::Part>& out) {
    if (!go.activeInHierarchy() || go.destroyed() || go.referencedByData() || go.tag() != "Untagged" ||
        !onlyScenery(go))
        return;
    StaticBatches::Part part;
    if (mergeablePart(go, part)) out.push_back(std::move(part));
    for (auto& child : go.children()) collect(*child, out);
}

glm::vec3 partCentre(const StaticBatches::Part& p) {
    return glm::vec3(p.model * glm::vec4((p.mesh->boundsMin + p.mesh->boundsMax) * 0.5f, 1.f));
}
}  // namespace

StaticBatches& StaticBatches::get() {
    static auto* s = new StaticBatches;
    return *s;
}

void StaticBatches::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    clear();
    pending_ = on;
}

int StaticBatches::mergedRenderers() const {
    int n = 0;
    for (const Batch& b : batches_) n += int(b.parts.size());
    return n;
}

void StaticBatches::sceneUnloading(Scene&) {
    clear();
    pending_ = enabled_;
}

void StaticBatches::worldReset() {
    clear();
    pending_ = enabled_;
}

void StaticBatches::clear() {
    for (Batch& b : batches_)
        for (Part& p : b.parts)
            if (auto* r = p.renderer.get()) r->setStaticBatched(false);
    batches_.clear();
    generation_++;
}

const std::vector<StaticBatches::Batch>& StaticBatches::update() {
    if (pending_) {
        pending_ = false;
        build();
    }
    for (size_t i = 0; i < batches_.size();) {
        const Part* changed = nullptr;
        for (const Part& p : batches_[i].parts)
            if (!stillAsMerged(p)) {
                changed = &p;
                break;
            }
        if (changed) {
            takeApart(i, *changed);
            continue;
        }
        if (batches_[i].mesh->needsRebuild()) fill(batches_[i]);
        i++;
    }
    return batches_;
}

bool StaticBatches::stillAsMerged(const Part& p) {
    MeshRenderer* r = p.renderer.get();
    MeshFilter* f = p.filter.get();
    if (!r || !f || !r->isActiveAndEnabled() || f->mesh.get() != p.mesh) return false;
    // Its vertices are what a lost upload is made again from.
    if (p.mesh->positions.empty()) return false;
    if (r->castShadows != p.castShadows || r->gameObject().layer() != p.layer) return false;
    const auto& mats = r->sharedMaterials();
    for (size_t sm = 0; sm < p.materials.size(); sm++)
        if (mats.empty() || mats[std::min(sm, mats.size() - 1)].get() != p.materials[sm]) return false;
    return r->transform().localToWorld() == p.model;
}

void StaticBatches::takeApart(size_t index, const Part& changed) {
    Batch& b = batches_[index];
    std::string what =
        changed.renderer ? changed.renderer->gameObject().path() : std::string("a removed part");
    log::info("Static scenery: ", what, " changed; its merged cell of ", b.parts.size(),
              " parts draws them one by one again");
    for (Part& p : b.parts)
        if (auto* r = p.renderer.get()) r->setStaticBatched(false);
    batches_.erase(batches_.begin() + std::ptrdiff_t(index));
    generation_++;
}

void StaticBatches::build() {
    clear();
    if (!enabled_) return;
    auto started = std::chrono::steady_clock::now();
    std::vector<Part> parts;
    for (auto& root : World::get().activeScene().roots()) collect(*root, parts);

    // Cells by layer, shadow reception and square of the ground; in each, one index list
    // per material.
    using CellKey = std::tuple<int, bool, int, int>;
    std::map<CellKey, std::vector<Part>> cells;
    for (Part& p : parts) {
        glm::vec3 c = partCentre(p);
        CellKey key{p.layer, p.renderer->receiveShadows, int(std::floor(c.x / kCellSize)),
                    int(std::floor(c.z / kCellSize))};
        cells[key].push_back(std::move(p));
    }
    for (auto& [key, members] : cells) {
        // A lone part gains nothing from a mesh of its own.
        if (members.size() < 2) continue;
        Batch b;
        b.layer = std::get<0>(key);
        b.receiveShadows = std::get<1>(key);
        b.parts = std::move(members);
        b.mesh = std::make_shared<Mesh>();
        b.mesh->name = "Static scenery";
        // Only drawn: its vertices go once uploaded, and come back from the parts if the upload
        // is lost (fill on needsRebuild).
        b.mesh->keepCpuCopy = false;
        fill(b);
        // Uploaded now, cell by cell, so only one cell's vertices are ever held twice, not every
        // cell's until it is first in view.
        b.mesh->bind();
        for (Part& p : b.parts) p.renderer->setStaticBatched(true);
        batches_.push_back(std::move(b));
    }
    generation_++;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // What the driver holds for the cells: 48 bytes a vertex, 4 an index.
    size_t bytes = 0;
    for (const Batch& b : batches_) {
        bytes += size_t(b.vertexCount) * 48;
        for (const auto& list : b.mesh->submeshes) bytes += list.size() * 4;
    }
    if (!batches_.empty())
        log::info("Static scenery: ", mergedRenderers(), " renderers merged into ", batches_.size(),
                  " cells (", (bytes + 512) / 1024, " KB) in ", int(ms * 10 + 0.5) / 10.0, " ms");
}

// The cell's mesh from its parts, in world space: positions by each part's matrix, normals by
// its normal matrix (not normalised, as the shader leaves them before it interpolates). The
// vertices are laid out list by list, part by part, so every draw of a run reads one block.
void StaticBatches::fill(Batch& b) {
    Mesh& m = *b.mesh;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    b.materials.clear();
    b.partMin.clear();
    b.partMax.clear();
    // Which (part, submesh) pairs each material's list holds, in part order.
    std::vector<Material*> order;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> members;
    bool anyColours = false;
    for (uint32_t k = 0; k < b.parts.size(); k++) {
        const Part& p = b.parts[k];
        anyColours |= !p.mesh->colors.empty();
        // The box the part had on its own, so it culls and takes shadows exactly as before.
        glm::vec3 lo, hi;
        p.mesh->worldBounds(p.model, lo, hi);
        b.partMin.push_back(lo);
        b.partMax.push_back(hi);
        for (uint32_t sm = 0; sm < p.mesh->submeshes.size(); sm++) {
            size_t slot = size_t(std::find(order.begin(), order.end(), p.materials[sm]) - order.begin());
            if (slot == order.size()) {
                // The cell holds the very material its part holds (the part's check takes the
                // cell apart before a change could let it go).
                for (const auto& shared : p.renderer->sharedMaterials())
                    if (shared.get() == p.materials[sm]) {
                        b.materials.push_back(shared);
                        break;
                    }
                order.push_back(p.materials[sm]);
                members.emplace_back();
            }
            members[slot].push_back({k, sm});
        }
    }
    std::vector<std::vector<uint32_t>> lists(order.size());
    std::vector<std::vector<Batch::Span>> spans(order.size());
    std::vector<uint32_t> shadow;
    std::vector<Batch::Span> shadowSpans;
    std::vector<int64_t> placed;  // a source vertex's place in the cell's mesh, -1: not yet
    for (size_t slot = 0; slot < order.size(); slot++) {
        for (auto [k, sm] : members[slot]) {
            const Part& p = b.parts[k];
            const Mesh& src = *p.mesh;
            glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(p.model));
            placed.assign(src.positions.size(), -1);
            const auto& indices = src.submeshes[sm];
            auto count = uint32_t(indices.size());
            spans[slot].push_back({k, uint32_t(lists[slot].size()), count});
            if (p.castShadows) shadowSpans.push_back({k, uint32_t(shadow.size()), count});
            for (uint32_t i : indices) {
                if (placed[i] < 0) {
                    placed[i] = int64_t(m.positions.size());
                    m.positions.push_back(glm::vec3(p.model * glm::vec4(src.positions[i], 1.f)));
                    m.normals.push_back(normalMatrix *
                                        (i < src.normals.size() ? src.normals[i] : glm::vec3(0, 1, 0)));
                    m.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0.f));
                    if (anyColours)
                        m.colors.push_back(i < src.colors.size() ? src.colors[i] : glm::vec4(1.f));
                }
                lists[slot].push_back(uint32_t(placed[i]));
                if (p.castShadows) shadow.push_back(uint32_t(placed[i]));
            }
        }
    }
    m.submeshes = std::move(lists);
    b.vertexCount = m.positions.size();
    b.spans = std::move(spans);
    b.shadowSubmesh = -1;
    if (!shadow.empty()) {
        b.shadowSubmesh = int(m.submeshes.size());
        m.submeshes.push_back(std::move(shadow));
        b.spans.push_back(std::move(shadowSpans));
        b.materials.push_back(nullptr);
    }
    m.boundsMin = m.boundsMax = b.partMin.empty() ? glm::vec3(0.f) : b.partMin.front();
    for (size_t k = 0; k < b.partMin.size(); k++) {
        m.boundsMin = glm::min(m.boundsMin, b.partMin[k]);
        m.boundsMax = glm::max(m.boundsMax, b.partMax[k]);
    }
    b.boxMin = m.boundsMin;
    b.boxMax = m.boundsMax;
}

}  // namespace engine::render
