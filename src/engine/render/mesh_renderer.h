#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with one material per
// submesh. sharedMaterial() is the material as the scene gave it (shared with every object
// using it); material() is this renderer's own copy, made on first call, so changing it
// (an emission glow) touches only this object.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Behaviour {
public:
    std::shared_ptr<Mesh> mesh;
    static void describe(Describe<MeshFilter>& d);
};

class MeshRenderer : public Behaviour {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);

    // This renderer's own instances (made on first call).
    Material* material();
    std::vector<Material*> materials();

    // Every enabled renderer in an active object, in no particular order: what the renderer
    // walks each frame instead of the whole scene.
    static const std::vector<MeshRenderer*>& enabledRenderers();
    // Drawn as part of a merged mesh of static scenery (render/static_batch.h) rather than on
    // its own; the merge sets and clears it.
    bool staticBatched() const { return staticBatched_; }
    void setStaticBatched(bool batched) { staticBatched_ = batched; }
    void onEnable() override;
    void onDisable() override;
    ~MeshRenderer() override;

    static void describe(Describe<MeshRenderer>& d);

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
    int listIndex_ = -1;  // place in enabledRenderers(), -1 when not on it
    bool staticBatched_ = false;
};

}  // namespace engine
