#pragma once
// A ray in world space: shared by cameras (screen rays) and physics (ray casts).
#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
