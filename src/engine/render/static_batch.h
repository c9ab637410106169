#pragma once
// Static scenery merged into few meshes. On the first drawn frame of a scene, the renderers
// that nothing can move, hide or change (no script, body, animation or tag on them or above
// them, nothing in the data pointing at them, their object and renderer active) are merged
// by region of the map: one mesh per square cell of the ground, layer and shadow reception,
// with one index list per material and one more with every triangle that casts a shadow.
// Each cell still culls on its own box (frustum, fog, the light's box), and a frame draws a
// cell's material with one call instead of one per part.
//
// Nothing of the objects changes: their colliders, components and hierarchy stay, the driver
// and scripts find them as before; only their renderers are drawn through the cell's mesh.
// Every frame each merged part is checked against what was merged (still enabled, same
// world matrix, mesh, materials, layer and shadow flags); a cell whose part changed is taken
// apart at once and its parts draw on their own again, so a wrong guess costs speed, never
// the picture.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace engine::render {

class StaticBatches : public System {
public:
    static StaticBatches& get();

    // Merged meshes are a square of this many metres of the ground each.
    static constexpr float kCellSize = 32.f;

    struct Part {
        Ref<MeshRenderer> renderer;
        Ref<MeshFilter> filter;
        Mesh* mesh;
        glm::mat4 model;
        std::vector<Material*> materials;
        int layer;
        bool castShadows;
    };
    struct Batch {
        std::shared_ptr<Mesh> mesh;
        // One per submesh of `mesh`; null for the shadow list, which no camera draws.
        std::vector<std::shared_ptr<Material>> materials;
        int shadowSubmesh = -1;  // every casting triangle, for the shadow pass; -1: none cast
        glm::vec3 boxMin{0.f}, boxMax{0.f};
        int layer = 0;
        bool receiveShadows = true;
        std::vector<Part> parts;
        // Where each part lies in each index list, in index order, and its world box: the
        // renderer culls part by part as before and draws each run of visible parts at once.
        struct Span {
            uint32_t part, first, count;
        };
        std::vector<std::vector<Span>> spans;  // per submesh
        std::vector<glm::vec3> partMin, partMax;
        size_t vertexCount = 0;
    };

    // On by default; switching takes effect at the next frame (off: every part draws on its
    // own again; on: the scene is merged anew).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Called by the renderer at the start of every drawn frame: merges the active scene on its
    // first frame, takes apart the cells whose parts changed, remakes meshes whose upload was
    // lost. Returns the cells to draw.
    const std::vector<Batch>& update();

    const std::vector<Batch>& batches() const { return batches_; }
    // Renderers drawn through merged meshes now.
    int mergedRenderers() const;
    // Changes whenever the cells do (merged, taken apart, dropped), so what was drawn from them
    // can be told stale.
    uint64_t generation() const { return generation_; }

    void sceneUnloading(Scene& scene) override;
    void worldReset() override;

private:
    void build();
    void clear();
    static bool stillAsMerged(const Part& part);
    static void fill(Batch& batch);
    void takeApart(size_t index, const Part& changed);

    std::vector<Batch> batches_;
    bool enabled_ = true;
    bool pending_ = true;  // merge the active scene at the next drawn frame
    uint64_t generation_ = 0;
};

}  // namespace engine::render
