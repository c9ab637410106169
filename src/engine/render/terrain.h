#pragma once
// The landscape: a height field (generated from a seed and hill parameters, or given) drawn
// with grass on the flats, dirt low down and rock on the steep slopes.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/data/registry.h"
#include "engine/render/height_field.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Terrain : public ListedWhenEnabled<Terrain> {
public:
    glm::vec3 size{200.f, 25.f, 200.f};
    int resolution = 129;
    HillParams hills;
    std::vector<float> heights;  // given heights (normalised, resolution²); empty: generated
    glm::vec4 grassColor{0.32f, 0.46f, 0.2f, 1.f};
    glm::vec4 dirtColor{0.5f, 0.42f, 0.3f, 1.f};
    glm::vec4 rockColor{0.43f, 0.41f, 0.38f, 1.f};
    glm::vec4 sandColor{0.78f, 0.69f, 0.5f, 1.f};
    glm::vec4 snowColor{0.92f, 0.94f, 0.97f, 1.f};
    float sandAmount = 0.f;              // 0 none .. 1 sand over all the low ground (desert, shore)
    float snowAmount = 0.f;              // 0 none .. 1 snow over everything but steep rock (winter)
    float snowLine = 2.f;                // normalised height above which snow lies anyway; above 1: none
    std::shared_ptr<Material> material;  // "Terrain" shader when unset

    // The height field as configured (rebuilt when fields changed).
    const HeightField& heightField();
    // Height of the ground at a world point (the terrain is not rotated or scaled).
    float heightAt(float worldX, float worldZ);
    glm::vec3 normalAt(float worldX, float worldZ);
    // Rebuild after changing fields in code.
    void rebuild();

    // The ground's mesh: one submesh per tile of kTileCells x kTileCells cells, row by row.
    Mesh* mesh();
    static constexpr int kTileCells = 16;
    // Each tile's box in the terrain's own space (min, max), in submesh order.
    const std::vector<std::pair<glm::vec3, glm::vec3>>& tileBounds() {
        mesh();
        return tileBounds_;
    }
    // Each tile's steepest slope (1 - the least upward part of its vertices' normals): no
    // pixel of the tile is steeper, whatever the interpolation between them.
    const std::vector<float>& tileSlopes() {
        mesh();
        return tileSlopes_;
    }
    Material* drawMaterial();
    void awake() override;
    static void describe(Describe<Terrain>& d);

private:
    HeightField field_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::pair<glm::vec3, glm::vec3>> tileBounds_;
    std::vector<float> tileSlopes_;
    bool dirty_ = true;
};

}  // namespace engine
