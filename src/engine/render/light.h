#pragma once
// The directional light (the sun): it shines along its object's forward.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/data/registry.h"

namespace engine {

class Light : public ListedWhenEnabled<Light> {
public:
    glm::vec4 color{1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;
    bool shadows = false;
    float shadowStrength = 0.8f;
    float shadowDistance = 80.f;  // how far in front of the main camera shadows reach

    glm::vec3 direction() const { return transform().forward(); }
    // The first enabled light, or nullptr.
    static Light* main();

    static void describe(Describe<Light>& d);
};

}  // namespace engine
