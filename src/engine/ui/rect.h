#pragma once
// Axis-aligned rectangles and 2D affine maps for laying out widgets. Canvas units and screen
// pixels both have their origin at the bottom-left, y up, like the screen.
#include <array>
#include <glm/glm.hpp>

namespace engine::ui {

struct Rect {
    glm::vec2 min{0.f}, max{0.f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A point through a 3x3 affine matrix.
inline glm::vec2 apply(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

inline glm::mat3 translation2d(glm::vec2 t) {
    glm::mat3 m(1.f);
    m[2] = glm::vec3(t, 1.f);
    return m;
}

// Bounds of four corners after a map.
inline Rect bounds(const std::array<glm::vec2, 4>& c) {
    Rect r{c[0], c[0]};
    for (auto& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

}  // namespace engine::ui
