/*
 * Builds and reads a square grid of normalised heights. generate() starts from flat(), sums round
 * hills, rescales them by the highest sum, mixes in waves and stores each point clamped to 0..1.
 * Heights become world units only on reading, when heightAt() multiplies by size.y. normalAt()
 * reads through heightAt(), and that through sample().
 */
#include "engine/render/height_field.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

float HeightField::sample(int x, int z) const {
    if (!valid()) return 0.f;
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights[size_t(z) * resolution + x];
}

float HeightField::heightAt(float x, float z) const {
    if (!valid()) return 0.f;
    float cells = float(resolution - 1);
    float gx = std::clamp(x / size.x, 0.f, 1.f) * cells, gz = std::clamp(z / size.z, 0.f, 1.f) * cells;
    // At the far edge the index is held to the last cell and the fraction becomes 1: with
    // resolution 5, x = size.x gives gx 4, ix 3, fx 1.
    int ix = std::min(int(gx), resolution - 2), iz = std::min(int(gz), resolution - 2);
    float fx = gx - float(ix), fz = gz - float(iz);
    float h00 = sample(ix, iz), h10 = sample(ix + 1, iz), h01 = sample(ix, iz + 1),
          h11 = sample(ix + 1, iz + 1);
    // The cell's two triangles meet on the diagonal (0,0)-(1,1).
    float h =
        fx >= fz ? h00 + (h10 - h00) * fx + (h11 - h10) * fz : h00 + (h01 - h00) * fz + (h11 - h01) * fx;
    return h * size.y;
}

glm::vec3 HeightField::normalAt(float x, float z) const {
    // The max keeps an empty field from dividing by zero.
    float dx = size.x / float(std::max(1, resolution - 1)), dz = size.z / float(std::max(1, resolution - 1));
    float hl = heightAt(x - dx, z), hr = heightAt(x + dx, z), hd = heightAt(x, z - dz),
          hu = heightAt(x, z + dz);
    return glm::normalize(glm::vec3(hl - hr, 2.f * std::min(dx, dz), hd - hu) * glm::vec3(1.f, 1.f, 1.f));
}

HeightField HeightField::flat(int resolution, glm::vec3 size, float level) {
    HeightField f;
    // At least one cell, so the divisions by n - 1 in generate() are never by zero.
    f.resolution = std::max(2, resolution);
    f.size = size;
    f.heights.assign(size_t(f.resolution) * f.resolution, std::clamp(level, 0.f, 1.f));
    return f;
}

HeightField HeightField::generate(int resolution, glm::vec3 size, const HillParams& p) {
    HeightField f = flat(resolution, size, 0.f);
    // Own generator: the terrain's shape depends on its seed only, never on the game's draws.
    std::mt19937_64 rng(p.seed);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    struct Hill {
        float x, z, r, h;
    };
    std::vector<Hill> hills;
    // Braced values are evaluated left to right, so every hill takes its draws in the order x, z,
    // radius, height.
    for (int i = 0; i < std::max(0, p.hills); i++)
        hills.push_back({u(rng), u(rng), p.hillRadiusMin + (p.hillRadiusMax - p.hillRadiusMin) * u(rng),
                         0.3f + 0.7f * u(rng)});
    // Bumps: a few octaves of smooth random waves.
    float phase[6];
    for (float& ph : phase) ph = u(rng) * 6.2831853f;
    int n = f.resolution;
    float maxH = 0.f;
    std::vector<float> raw(f.heights.size());
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) {
            float fx = float(x) / float(n - 1), fz = float(z) / float(n - 1);
            float h = 0.f;
            for (auto& hl : hills) {
                // Squared distance in units of the hill's radius: at one radius d2 is 1 and the
                // hill is down to exp(-2), about 0.14 of its height.
                float d2 = ((fx - hl.x) * (fx - hl.x) + (fz - hl.z) * (fz - hl.z)) / (hl.r * hl.r);
                h += hl.h * std::exp(-d2 * 2.f);
            }
            raw[size_t(z) * n + x] = h;
            maxH = std::max(maxH, h);
        }
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) {
            float fx = float(x) / float(n - 1), fz = float(z) / float(n - 1);
            float h = maxH > 0 ? raw[size_t(z) * n + x] / maxH : 0.f;
            float bumps = std::sin(fx * 23.f + phase[0]) * std::sin(fz * 19.f + phase[1]) * 0.5f +
                          std::sin(fx * 51.f + phase[2]) * std::sin(fz * 47.f + phase[3]) * 0.3f +
                          std::sin((fx + fz) * 97.f + phase[4]) * 0.2f;
            // The wave weights sum to 1, so bumps stays within -1..1 and the last term within
            // 0..roughness. With the default parameters that is 0.05 + 0.87 * h + at most 0.08,
            // which peaks at 1.
            h = p.baseHeight + (1.f - p.baseHeight - p.roughness) * h + p.roughness * (0.5f + 0.5f * bumps);
            if (p.flatCentre > 0) {
                float d = std::sqrt((fx - 0.5f) * (fx - 0.5f) + (fz - 0.5f) * (fz - 0.5f)) / p.flatCentre;
                // Level up to 0.7 of the radius, then a smooth rise to the full hills at the
                // radius: flatCentre 0.2 is flat within 0.14.
                float t = std::clamp((d - 0.7f) / 0.3f, 0.f, 1.f);
                h = p.baseHeight + (h - p.baseHeight) * t * t * (3 - 2 * t);
            }
            f.heights[size_t(z) * n + x] = std::clamp(h, 0.f, 1.f);
        }
    return f;
}

}  // namespace engine
