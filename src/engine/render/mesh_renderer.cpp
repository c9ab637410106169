/*
 * Keeps a renderer's materials and a global list of the enabled renderers. Each material slot has
 * a flag telling whether it already holds this renderer's own copy: the setters clear it, and
 * materials() clones a slot and sets it. onEnable() and onDisable() keep each renderer's stored
 * index equal to its place in the list, so removal needs no search.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {
// Not freed, so a renderer destroyed during exit can still take itself off.
std::vector<MeshRenderer*>& enabledList() {
    static auto* list = new std::vector<MeshRenderer*>;
    return *list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
    return enabledList();
}

void MeshRenderer::onEnable() {
    if (listIndex_ >= 0) return;
    auto& list = enabledList();
    listIndex_ = int(list.size());
    list.push_back(this);
}

// Swap-and-pop: shells and bullets come and go by the hundred.
void MeshRenderer::onDisable() {
    if (listIndex_ < 0) return;
    auto& list = enabledList();
    MeshRenderer* last = list.back();
    // With A, B, C listed, disabling A puts C in slot 0 and sets its index to 0. The order
    // changes, so code walking the list must not disable renderers as it goes.
    list[size_t(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    list.pop_back();
    // Has to come last: when this renderer is itself the last entry, the lines above write its old
    // index back.
    listIndex_ = -1;
}

// A renderer removed without being disabled first must not stay on the list.
MeshRenderer::~MeshRenderer() {
    onDisable();
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
    instanced_.resize(materials_.size());
    // The new material is shared again, so the next material() call clones it. Other slots keep
    // their copies.
    instanced_[0] = false;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    instanced_.assign(materials_.size(), false);
}

// Goes through materials(), so every slot gets its own copy, not just the first.
Material* MeshRenderer::material() {
    if (materials_.empty()) setSharedMaterial(Material::create("Standard"));
    return materials().front();
}

std::vector<Material*> MeshRenderer::materials() {
    instanced_.resize(materials_.size());
    std::vector<Material*> out;
    for (size_t i = 0; i < materials_.size(); i++) {
        if (!materials_[i]) materials_[i] = Material::create("Standard");
        if (!instanced_[i]) {
            // The copy replaces the shared material in the slot, so sharedMaterial() returns it
            // from now on. The slot owns it; the raw pointers handed out last only until the slot
            // is set again.
            materials_[i] = materials_[i]->clone();
            instanced_[i] = true;
        }
        out.push_back(materials_[i].get());
    }
    return out;
}

ENGINE_REGISTER(MeshFilter)
void MeshFilter::describe(Describe<MeshFilter>& d) {
    d.field("mesh", &MeshFilter::mesh);
}

ENGINE_REGISTER(MeshRenderer)
void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .property<std::shared_ptr<Material>>(
            "material", [](const MeshRenderer& r) { return r.sharedMaterial(); },
            [](MeshRenderer& r, std::shared_ptr<Material> m) {
                // Equal materials written inline on many objects become one here, on load.
                r.setSharedMaterial(Material::shareByContent(std::move(m)));
            })
        .property<std::vector<std::shared_ptr<Material>>>(
            "materials", [](const MeshRenderer& r) { return r.sharedMaterials(); },
            [](MeshRenderer& r, std::vector<std::shared_ptr<Material>> m) {
                for (auto& one : m) one = Material::shareByContent(std::move(one));
                r.setSharedMaterials(std::move(m));
            });
}

}  // namespace engine
