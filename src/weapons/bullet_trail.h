#pragma once
// The faint streak a round leaves in the air, from the muzzle toward where it strikes: it
// grows behind the round as it flies and each piece fades within a fraction of a second. It
// lives in the world, not the weapon view, so it shows through the scope too. Every piece is
// as wide on screen near and far (wider pieces further off), so the streak neither blots
// out the view near the muzzle nor vanishes at range.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class BulletTrail : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> round;  // followed while it flies
    glm::vec3 origin{0.f};                  // the muzzle at the shot
    float life = 0.3f;                      // seconds of game time each piece shows
    float widthPixels = 4.f;                // on a 720-line screen
    glm::vec4 color{0.97f, 0.95f, 0.88f, 0.6f};
    int pieces = 0;  // laid so far

    // A trail from `origin` behind `round`, on a new scene object.
    static BulletTrail* follow(engine::GameObject* round, glm::vec3 origin);

    void start() override;
    void lateUpdate() override;

    static void describe(engine::Describe<BulletTrail>& d);

private:
    void extendTo(glm::vec3 p);
    void lay(glm::vec3 a, glm::vec3 b);
    glm::vec3 last_{0.f};
    double lastLaid_ = 0;
};

}  // namespace game
