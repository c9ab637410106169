#pragma once
// The flash at the muzzle as a round leaves: a bright cone of flame with a four-pointed star
// across it and a soft glow, flickering over a few frames with a different turn and length
// every shot, lighting the rifle and the shooter's hands warm for as long as it burns; a
// little smoke drifts off after it. Rides on the rifle's muzzle in the weapon view.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace game {

class MuzzleFlash : public engine::Behaviour {
public:
    float duration = 0.075f;                       // seconds of game time the flame burns
    glm::vec4 lightColor{1.f, 0.62f, 0.28f, 1.f};  // what it adds to the rifle's and hands' surfaces
    float lightStrength = 0.12f;
    engine::Ref<engine::GameObject> flame;  // the cone, star and glow, scaled as it flickers

    // How bright the flame is `t` seconds after the shot (1 at first, 0 once out).
    float intensity(float t) const;

    void start() override;
    void lateUpdate() override;
    void onDisable() override;

    static void describe(engine::Describe<MuzzleFlash>& d);

private:
    bool partOfFlash(const engine::GameObject& go) const;
    void light(float k);
    void putOut();
    struct Lit {
        engine::Ref<engine::MeshRenderer> renderer;
        size_t slot = 0;  // which of its materials
        glm::vec4 emission{0.f};
    };
    std::vector<Lit> lit_;
    double born_ = 0;
    float roll_ = 0.f, stretch_ = 1.f;
    bool out_ = false;
};

}  // namespace game
