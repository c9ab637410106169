#pragma once
// A height field: a square grid of heights over a rectangle, the data both the terrain's
// mesh and its physics collider are built from, so a soldier stands exactly on the grass he
// is drawn on. Local coordinates: x across [0, size.x], z across [0, size.z], heights in
// [0, size.y]. Each grid cell is split into two triangles along the diagonal from (x, z) to
// (x+1, z+1); heightAt() interpolates on those same triangles.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct HillParams {
    uint64_t seed = 1;
    int hills = 12;               // number of round hills
    float hillRadiusMin = 0.08f;  // as a fraction of the terrain's width
    float hillRadiusMax = 0.25f;
    float roughness = 0.08f;   // small bumps, as a fraction of the height
    float baseHeight = 0.05f;  // floor level, as a fraction of the height
    float flatCentre = 0.f;    // radius (fraction of width) of a flattened middle area
};

struct HeightField {
    int resolution = 0;  // samples per side (cells = resolution - 1)
    glm::vec3 size{100.f, 20.f, 100.f};
    std::vector<float> heights;  // normalised 0..1, row by row: heights[z * resolution + x]

    bool valid() const { return resolution >= 2 && heights.size() == size_t(resolution) * resolution; }
    float sample(int x, int z) const;        // normalised, clamped to the grid
    float heightAt(float x, float z) const;  // world units above the terrain's origin
    glm::vec3 normalAt(float x, float z) const;

    static HeightField flat(int resolution, glm::vec3 size, float level = 0.f);
    static HeightField generate(int resolution, glm::vec3 size, const HillParams& params);
};

}  // namespace engine
