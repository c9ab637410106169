#pragma once
// The lightning flash: while its object is shown (the mission's thunder sequence shows it
// for a tenth of a second, twice) the whole scene and the sky are lit from above by a cold
// white light; hiding the object gives the scene back its own light.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class ThunderFlash : public engine::Behaviour {
public:
    glm::vec4 color{0.8f, 0.85f, 1.f, 1.f};
    float intensity = 1.6f;

    void onEnable() override;
    void onDisable() override;

    bool lit() const { return lit_; }

    static void describe(engine::Describe<ThunderFlash>& d);

private:
    bool lit_ = false;
    glm::vec4 ambient_{0.f}, ground_{0.f}, skyTop_{0.f}, skyHorizon_{0.f};
};

}  // namespace game
