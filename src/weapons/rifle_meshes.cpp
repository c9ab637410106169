// The rifles' own parts, made once when the game starts and found by name in the rifle
// prefabs: "RifleReceiver" (the action and fore-end, which carries the rifle's skin),
// "RifleStock", "RifleScope" (tube with objective and eyepiece bells) and "RifleMagazine",
// and the muzzle flash's flame: "MuzzleCone", "MuzzleStar" and "MuzzleSpike".
// Sizes are metres in the weapon camera's view; scale on the prefab varies them per rifle.
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace game {
namespace {

using engine::Mesh;

void quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    auto base = uint32_t(m.positions.size());
    for (glm::vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
        m.uvs.push_back(uv);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.submeshes[0].push_back(base + i);
}

// A convex outline in the y-z plane pushed out to a slab `width` wide across x.
std::shared_ptr<Mesh> slab(const char* name, const std::vector<glm::vec2>& outline, float width) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const float h = width * 0.5f;
    glm::vec2 centre(0.f);
    for (glm::vec2 p : outline) centre += p;
    centre /= float(outline.size());
    for (float side : {-1.f, 1.f}) {
        auto base = uint32_t(m->positions.size());
        m->positions.push_back({side * h, centre.x, centre.y});
        m->normals.push_back({side, 0, 0});
        m->uvs.push_back({0.5f, 0.5f});
        for (glm::vec2 p : outline) {
            m->positions.push_back({side * h, p.x, p.y});
            m->normals.push_back({side, 0, 0});
            m->uvs.push_back({p.y * 2.f + 0.5f, p.x * 2.f + 0.5f});
        }
        for (uint32_t i = 0; i < outline.size(); i++) {
            uint32_t j = (i + 1) % uint32_t(outline.size());
            for (uint32_t k : {base, base + 1 + i, base + 1 + j}) m->submeshes[0].push_back(k);
        }
    }
    for (size_t i = 0; i < outline.size(); i++) {
        glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        glm::vec2 e = q - p;
        glm::vec2 out = glm::normalize(glm::vec2(e.y, -e.x));
        if (glm::dot(out, p - centre) < 0) out = -out;
        quad(*m, {-h, p.x, p.y}, {h, p.x, p.y}, {h, q.x, q.y}, {-h, q.x, q.y}, {0, out.x, out.y});
    }
    m->finish();
    return m;
}

// A body of revolution about z from (z, radius) pairs, front to back.
std::shared_ptr<Mesh> lathe(const char* name, const std::vector<glm::vec2>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const float tau = 6.2831853f;
    for (size_t i = 0; i < profile.size(); i++) {
        // Normals from the neighbouring slope, so the bells read as rounded.
        glm::vec2 a = profile[i > 0 ? i - 1 : i], b = profile[i + 1 < profile.size() ? i + 1 : i];
        glm::vec2 slope = glm::normalize(b - a);
        for (int s = 0; s <= segments; s++) {
            float ang = tau * float(s) / float(segments);
            glm::vec3 radial(std::cos(ang), std::sin(ang), 0.f);
            m->positions.push_back(radial * profile[i].y + glm::vec3(0, 0, profile[i].x));
            glm::vec3 n = radial * slope.x - glm::vec3(0, 0, slope.y);
            m->normals.push_back(glm::normalize(n));
            m->uvs.push_back({float(s) / float(segments), float(i) / float(profile.size() - 1)});
        }
    }
    const uint32_t ring = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); i++)
        for (uint32_t s = 0; s < uint32_t(segments); s++) {
            uint32_t a = i * ring + s, b = a + 1, c = a + ring, d = c + 1;
            for (uint32_t k : {a, c, b, b, c, d}) m->submeshes[0].push_back(k);
        }
    // Lenses: flat caps at both ends.
    for (size_t end : {size_t(0), profile.size() - 1}) {
        float z = profile[end].x, r = profile[end].y;
        glm::vec3 n(0, 0, end == 0 ? -1.f : 1.f);
        auto base = uint32_t(m->positions.size());
        m->positions.push_back({0, 0, z});
        m->normals.push_back(n);
        m->uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; s++) {
            float ang = tau * float(s) / float(segments);
            m->positions.push_back({std::cos(ang) * r, std::sin(ang) * r, z});
            m->normals.push_back(n);
            m->uvs.push_back({0.5f + 0.5f * std::cos(ang), 0.5f + 0.5f * std::sin(ang)});
        }
        for (uint32_t s = 0; s < uint32_t(segments); s++)
            for (uint32_t k : {base, base + 1 + s, base + 2 + s}) m->submeshes[0].push_back(k);
    }
    m->finish();
    return m;
}

// A flat star in the x-y plane, seen from both sides: `points` spikes of radius 1 with the
// notches between them at `inner`.
std::shared_ptr<Mesh> star(const char* name, int points, float inner) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const float tau = 6.2831853f;
    for (float side : {1.f, -1.f}) {
        auto base = uint32_t(m->positions.size());
        m->positions.push_back({0, 0, 0});
        m->normals.push_back({0, 0, side});
        m->uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i < points * 2; i++) {
            float ang = tau * float(i) / float(points * 2);
            float r = (i % 2 == 0) ? 1.f : inner;
            m->positions.push_back({std::cos(ang) * r, std::sin(ang) * r, 0.f});
            m->normals.push_back({0, 0, side});
            m->uvs.push_back({0.5f + 0.5f * std::cos(ang) * r, 0.5f + 0.5f * std::sin(ang) * r});
        }
        const auto n = uint32_t(points * 2);
        for (uint32_t i = 0; i < n; i++)
            for (uint32_t k : {base, base + 1 + i, base + 1 + (i + 1) % n}) m->submeshes[0].push_back(k);
    }
    m->finish();
    return m;
}

bool registerRifleMeshes() {
    // Receiver and fore-end: long, flat-topped, a little deeper under the action.
    Mesh::add("RifleReceiver", slab("RifleReceiver",
                                    {{0.03f, -0.2f},
                                     {0.03f, 0.26f},
                                     {0.0f, 0.27f},
                                     {-0.03f, 0.24f},
                                     {-0.045f, 0.0f},
                                     {-0.04f, -0.2f}},
                                    0.05f));
    // Stock: a wedge that drops from the action to a tall butt.
    Mesh::add(
        "RifleStock",
        slab("RifleStock",
             {{0.02f, 0.0f}, {0.025f, -0.3f}, {-0.1f, -0.3f}, {-0.07f, -0.16f}, {-0.035f, 0.0f}}, 0.042f));
    Mesh::add("RifleScope", lathe("RifleScope",
                                  {{-0.16f, 0.021f},
                                   {-0.12f, 0.021f},
                                   {-0.1f, 0.015f},
                                   {0.06f, 0.015f},
                                   {0.1f, 0.026f},
                                   {0.16f, 0.027f}},
                                  20));
    // Magazine: leans forward a touch, as box magazines do.
    Mesh::add(
        "RifleMagazine",
        slab("RifleMagazine", {{0.0f, -0.04f}, {0.0f, 0.04f}, {-0.08f, 0.055f}, {-0.08f, -0.025f}}, 0.032f));
    // The muzzle flash: a flame cone from the muzzle forward (unit length along z), a star
    // across the muzzle and a thin spike for the flame's tongues seen from the side.
    Mesh::add("MuzzleCone",
              lathe("MuzzleCone", {{0.f, 0.28f}, {0.12f, 0.42f}, {0.45f, 0.3f}, {1.f, 0.02f}}, 14));
    Mesh::add("MuzzleStar", star("MuzzleStar", 4, 0.2f));
    Mesh::add("MuzzleSpike", star("MuzzleSpike", 2, 0.12f));
    return true;
}

[[maybe_unused]] const bool registered = registerRifleMeshes();

}  // namespace
}  // namespace game
