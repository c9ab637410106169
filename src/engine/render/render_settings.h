#pragma once
// The scene's look: ambient and hemisphere light, linear fog and the gradient sky with its
// sun disc. One per scene; without one the defaults below apply.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/core/object.h"
#include "engine/data/registry.h"
#include "engine/render/light.h"

namespace engine {

class RenderSettings : public ListedWhenEnabled<RenderSettings> {
public:
    glm::vec4 ambientLight{0.42f, 0.45f, 0.5f, 1.f};         // light from above (sky side)
    glm::vec4 ambientGroundColor{0.25f, 0.22f, 0.18f, 1.f};  // light bounced from below
    bool fog = false;
    glm::vec4 fogColor{0.62f, 0.7f, 0.78f, 1.f};
    float fogStartDistance = 30.f;
    float fogEndDistance = 150.f;
    glm::vec4 skyTopColor{0.22f, 0.42f, 0.75f, 1.f};
    glm::vec4 skyHorizonColor{0.7f, 0.8f, 0.9f, 1.f};
    glm::vec4 skyGroundColor{0.35f, 0.33f, 0.3f, 1.f};
    Ref<Light> sun;           // the light the sky's sun disc follows; the first light when unset
    float sunSize = 0.03f;    // radius of the disc, in radians
    float cloudCover = 0.4f;  // 0 a clear sky .. 1 overcast

    // The active scene's settings, or nullptr.
    static RenderSettings* current();
    // The settings in force: the scene's, or the defaults.
    static const RenderSettings& effective();

    static void describe(Describe<RenderSettings>& d);
};

}  // namespace engine
