#pragma once
// A round in flight: it leaves along its forward direction at `speed`, drops under gravity,
// and on every physics step tests the segment it flies by a ray against the default layers.
// What it strikes takes the hit (a soldier in the zone the round passes through, the
// player in hit points); an impact puff is left at the point and the round ends.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class Bullet : public engine::Behaviour {
public:
    float speed = 600.f;       // metres per second at the muzzle
    float gravityScale = 1.f;  // times 9.81 m/s² of drop
    float damage = 100.f;
    bool fromPlayer = true;
    float maxDistance = 2000.f;
    std::string impactPrefab = "impact_puff";
    float impactLifetime = 2.f;
    engine::Ref<engine::GameObject> shooter;  // never struck by its own round
    bool hasHit = false;
    float travelled = 0.f;

    static Bullet* spawn(glm::vec3 position, glm::vec3 direction, float speed, float damage, bool fromPlayer,
                         engine::GameObject* shooter);
    glm::vec3 velocity() const { return velocity_; }

    void start() override;
    void fixedUpdate() override;
    // One flight segment of dt seconds; true when the round has ended.
    bool fly(float dt);

    static void describe(engine::Describe<Bullet>& d);

private:
    void impact(glm::vec3 point, glm::vec3 normal);
    glm::vec3 velocity_{0.f};
    bool launched_ = false;
};

}  // namespace platform::fps
