#pragma once
// The ground of a mission as pure data: a square grid of heights over a rectangle in x/z.
// The terrain collider and the terrain renderer both build from this one description, so
// the ground the player walks on is the ground the player sees.
//
// Layout: `resolution` × `resolution` samples, row by row along z, each row along x;
// sample (i, j) sits at local (i × size.x / (resolution − 1), j × size.z / (resolution − 1)).
// Heights are fractions 0..1 of `maxHeight`. The grid's origin is its corner at local (0, 0),
// the terrain object's position. Each cell is split into two triangles along the diagonal
// from sample (i + 1, j) to sample (i, j + 1); a mesh built from the field must split the
// same way to match the collision surface.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct HeightField {
    float sizeX = 100.f;
    float sizeZ = 100.f;
    float maxHeight = 10.f;
    int resolution = 2;
    std::vector<float> heights;  // resolution², fractions of maxHeight

    static HeightField flat(float sizeX, float sizeZ, int resolution, float height01, float maxHeight) {
        HeightField f;
        f.sizeX = sizeX;
        f.sizeZ = sizeZ;
        f.maxHeight = maxHeight;
        f.resolution = std::max(2, resolution);
        f.heights.assign(size_t(f.resolution) * f.resolution, height01);
        return f;
    }

    bool valid() const {
        return resolution >= 2 && heights.size() == size_t(resolution) * size_t(resolution) && sizeX > 0 &&
               sizeZ > 0 && maxHeight >= 0;
    }
    float cellX() const { return sizeX / float(resolution - 1); }
    float cellZ() const { return sizeZ / float(resolution - 1); }

    // Height of sample (i, j) in world units, clamped to the grid.
    float sample(int i, int j) const {
        i = std::clamp(i, 0, resolution - 1);
        j = std::clamp(j, 0, resolution - 1);
        return heights[size_t(j) * resolution + i] * maxHeight;
    }
    void set(int i, int j, float height01) { heights[size_t(j) * resolution + i] = height01; }

    // Bilinear height at local (x, z) in world units; outside the grid, the nearest edge.
    float heightAt(float x, float z) const {
        if (!valid()) return 0.f;
        float fx = std::clamp(x / cellX(), 0.f, float(resolution - 1));
        float fz = std::clamp(z / cellZ(), 0.f, float(resolution - 1));
        int i = std::min(int(fx), resolution - 2);
        int j = std::min(int(fz), resolution - 2);
        float tx = fx - float(i), tz = fz - float(j);
        float h00 = sample(i, j), h10 = sample(i + 1, j), h01 = sample(i, j + 1), h11 = sample(i + 1, j + 1);
        return (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
    }

    // Upward surface normal at local (x, z), from the height gradient.
    glm::vec3 normalAt(float x, float z) const {
        float ex = cellX() * 0.5f, ez = cellZ() * 0.5f;
        float dx = (heightAt(x + ex, z) - heightAt(x - ex, z)) / (2 * ex);
        float dz = (heightAt(x, z + ez) - heightAt(x, z - ez)) / (2 * ez);
        return glm::normalize(glm::vec3(-dx, 1.f, -dz));
    }
};

}  // namespace engine
