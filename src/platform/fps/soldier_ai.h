#pragma once
// A soldier's fighting: guards its post or walks its patrol waypoints until it notices the
// player (inside sightDistance and the field of view with a clear line of sight, or at once
// when huntPlayer is set); then hunts: runs at the player until within firingRange with a
// clear line, faces the player and fires bursts after a reaction delay. Its aim spreads
// more with distance, so far shots miss more often; each hit costs the player a few points.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class FirstPersonPlayer;

class SoldierAI : public engine::Behaviour {
public:
    enum State { Guard = 0, Patrol = 1, Hunt = 2 };

    bool huntPlayer = false;
    float sightDistance = 60.f;
    float fieldOfView = 120.f;  // degrees, whole cone
    float eyeHeight = 1.6f;
    std::vector<engine::Ref<engine::GameObject>> waypoints;
    float patrolSpeed = 1.5f;
    float runSpeed = 4.f;
    float turnSpeed = 240.f;  // degrees per second
    float firingRange = 35.f;
    float reactionDelay = 0.6f;
    int burstCount = 3;
    float burstInterval = 0.15f;
    float burstPause = 1.6f;
    float spreadDegrees = 0.8f;    // at close range
    float accuracyFalloff = 15.f;  // metres over which the spread grows by that much again
    float bulletDamage = 4.f;
    float bulletSpeed = 250.f;
    float gravity = 20.f;
    engine::Ref<engine::GameObject> muzzle;
    engine::Ref<FirstPersonPlayer> player;  // found by the "Player" tag when not set
    int state = Guard;
    int waypointIndex = 0;
    int shotsFired = 0;

    // Starts the hunt (the soldier was shot at, or the game alerted it).
    void alert() { huntPlayer = true; }
    // Sight check against the player's eyes: distance, field of view and a clear line.
    bool canSee(const FirstPersonPlayer& target) const;
    glm::vec3 eyePosition() const;

    // The soldiers now enabled in the loaded scenes (what near-miss checks walk).
    static const std::vector<SoldierAI*>& active();

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(engine::Describe<SoldierAI>& d);

private:
    void setClip(const char* clip);
    void turnToward(glm::vec3 point, float dt);
    void moveToward(glm::vec3 point, float speed, float dt);
    void fallOnly(float dt);
    void fireAt(const FirstPersonPlayer& target);
    FirstPersonPlayer* findPlayer();

    float vy_ = 0.f;
    bool inSights_ = false;
    float reaction_ = 0.f;  // counts down once the soldier has the player in its sights
    float nextShot_ = 0.f;
    int burstLeft_ = 0;
    const char* clip_ = nullptr;
};

}  // namespace platform::fps
