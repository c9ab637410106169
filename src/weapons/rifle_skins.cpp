// The second finish of rifle 7, bought in the store: a sand-and-olive camouflage for the
// receiver and a worn olive for the scope, made once at start. Mission scenes name them
// "RifleSkinBody" and "RifleSkinScope" for the mission controller's skin textures. The
// shooter's sleeve camouflage, "SleeveCamo", is made here too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace game {
namespace {

// Smooth value noise on a 2D lattice, repeatable (its own hash, not the game's random source).
float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}
float noise(float x, float y, int period) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    auto at = [period](int a, int b) {
        return hash(((a % period) + period) % period, ((b % period) + period) % period);
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
    float bottom = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
    return top + (bottom - top) * sy;
}

std::shared_ptr<engine::Texture2D> camo(int size, const std::vector<glm::vec3>& colours, int cells) {
    auto t = std::make_shared<engine::Texture2D>(size, size);
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float u = float(x) / float(size) * float(cells), v = float(y) / float(size) * float(cells);
            float n = noise(u, v, cells) * 0.65f + noise(u * 2, v * 2, cells * 2) * 0.35f;
            size_t band = std::min(colours.size() - 1, size_t(n * float(colours.size())));
            glm::vec3 c = colours[band] * (0.92f + 0.08f * noise(u * 8, v * 8, cells * 8));
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            p[0] = uint8_t(std::clamp(c.r, 0.f, 1.f) * 255.f);
            p[1] = uint8_t(std::clamp(c.g, 0.f, 1.f) * 255.f);
            p[2] = uint8_t(std::clamp(c.b, 0.f, 1.f) * 255.f);
            p[3] = 255;
        }
    t->setPixels(std::move(px));
    return t;
}

bool registerRifleSkins() {
    engine::Texture2D::add(
        "RifleSkinBody",
        camo(128, {{0.76f, 0.66f, 0.46f}, {0.55f, 0.5f, 0.32f}, {0.36f, 0.38f, 0.22f}, {0.42f, 0.3f, 0.2f}},
             4));
    engine::Texture2D::add("RifleSkinScope", camo(64, {{0.3f, 0.32f, 0.2f}, {0.24f, 0.26f, 0.16f}}, 4));
    // The shooter's sleeves: a woodland pattern of olive, khaki, brown and a dark green.
    engine::Texture2D::add(
        "SleeveCamo",
        camo(128, {{0.42f, 0.4f, 0.28f}, {0.3f, 0.32f, 0.2f}, {0.36f, 0.28f, 0.18f}, {0.2f, 0.23f, 0.15f}},
             5));
    return true;
}

[[maybe_unused]] const bool registered = registerRifleSkins();

}  // namespace
}  // namespace game
