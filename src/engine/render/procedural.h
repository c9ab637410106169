#pragma once
// Helpers for textures painted in code: a repeatable lattice hash, value noise that tiles
// with a period, layered noise, and a writer that packs the painted surface into a texture.
// They never touch the game's random source, so painting a texture shifts no seeded draw.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "engine/render/texture.h"

namespace engine::procedural {

// 0..1 from a lattice point and a salt, the same on every run and machine.
inline float hash(int x, int y, uint32_t salt = 0) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// Smooth value noise 0..1 on a lattice that repeats every `periodX` cells in x and
// `periodY` in y (stretched noise: grain along a board, streaks down a wall).
inline float noise(float x, float y, int periodX, int periodY, uint32_t salt = 0) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    auto at = [periodX, periodY, salt](int a, int b) {
        return hash(((a % periodX) + periodX) % periodX, ((b % periodY) + periodY) % periodY, salt);
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
    float bottom = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}
inline float noise(float x, float y, int period, uint32_t salt = 0) {
    return noise(x, y, period, period, salt);
}

// Octaves of noise over a unit square (u, v in 0..1) that tiles: the first octave has
// `cells` lattice cells across, each next one twice as many at half the weight. 0..1.
inline float fbm(float u, float v, int cells, int octaves, uint32_t salt = 0) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; o++) {
        sum += weight * noise(u * float(cells), v * float(cells), cells, salt + uint32_t(o) * 31u);
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    return sum / total;
}

// Runs `row(y)` for every y in 0..rows, the rows shared among a few threads joined before it
// returns: painting is a pure function of (u, v), and a mission's first frame paints a dozen
// textures at once.
inline void forEachRow(int rows, const std::function<void(int)>& row) {
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    if (n == 1 || rows < 64) {
        for (int y = 0; y < rows; y++) row(y);
        return;
    }
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < n; k++)
        helpers.emplace_back([&, k] {
            for (int y = int(k); y < rows; y += int(n)) row(y);
        });
    for (int y = 0; y < rows; y += int(n)) row(y);
    for (auto& h : helpers) h.join();
}

// A surface detail texture for the lit shader's detail term, painted from two fields over
// the tile (u, v in 0..1, v up): `shade`, the albedo factor (1 leaves the material's colour),
// and `height`, scaled by `relief` into the normal's lean; `groove` (0..1) marks where the
// material's second colour shows (mortar, rust, grout). Red holds the shade halved, green
// and blue the normal's lean along u and v, alpha the groove. The tile repeats seamlessly.
// The pixels are painted when the texture is first drawn.
struct DetailTexel {
    float shade = 1, height = 0, groove = 0;
};
inline std::shared_ptr<Texture2D> detailTexture(int size, float relief,
                                                std::function<DetailTexel(float u, float v)> paint) {
    auto tex = std::make_shared<Texture2D>(size, size);
    tex->paintBeforeUpload([size, relief, paint = std::move(paint)](Texture2D& t) {
        std::vector<DetailTexel> texels(size_t(size) * size);
        forEachRow(size, [&](int y) {
            for (int x = 0; x < size; x++)
                texels[size_t(y) * size + x] =
                    paint((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
        });
        auto at = [&](int x, int y) -> const DetailTexel& {
            return texels[size_t((y + size) % size) * size + size_t((x + size) % size)];
        };
        std::vector<uint8_t> px(size_t(size) * size * 4);
        auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); };
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                const DetailTexel& d = at(x, y);
                // The normal leans away from rising ground: minus the slope in each direction.
                float du = (at(x + 1, y).height - at(x - 1, y).height) * 0.5f * float(size) * relief;
                float dv = (at(x, y + 1).height - at(x, y - 1).height) * 0.5f * float(size) * relief;
                uint8_t* p = &px[(size_t(y) * size + x) * 4];
                p[0] = byte(d.shade * 0.5f);
                p[1] = byte(0.5f - du * 0.5f);
                p[2] = byte(0.5f - dv * 0.5f);
                p[3] = byte(d.groove);
            }
        t.setPixels(std::move(px));
    });
    return tex;
}

// A colour texture (camouflage, a face) painted over u, v in 0..1 when first drawn.
inline std::shared_ptr<Texture2D> colourTexture(int size, std::function<glm::vec3(float u, float v)> paint) {
    auto tex = std::make_shared<Texture2D>(size, size);
    tex->paintBeforeUpload([size, paint = std::move(paint)](Texture2D& t) {
        std::vector<uint8_t> px(size_t(size) * size * 4);
        forEachRow(size, [&](int y) {
            for (int x = 0; x < size; x++) {
                glm::vec3 c =
                    glm::clamp(paint((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)),
                               glm::vec3(0), glm::vec3(1));
                uint8_t* p = &px[(size_t(y) * size + x) * 4];
                for (int k = 0; k < 3; k++) p[k] = uint8_t(std::lround(c[k] * 255.f));
                p[3] = 255;
            }
        });
        t.setPixels(std::move(px));
    });
    return tex;
}

// 0 below a, 1 above b, smooth between.
inline float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace engine::procedural
