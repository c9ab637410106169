#pragma once
// A background character that wanders on its own: it alternates at random between running
// toward a random point of the map and standing idle, turns smoothly toward its point,
// plays its "Run" and "Idle" clips and falls under its own gravity when nothing holds it up.
// Decisions are counted in frames, not seconds.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class CharacterController;
}

namespace game {

class Enemy : public engine::Behaviour {
public:
    float GravityMult = 1.f;
    float Slip = 10.f;
    float fallvelocity = 0.f;
    glm::vec3 moveDirection{0.f};
    engine::Ref<engine::GameObject> Myself;  // whose animation plays the clips; the own object when unset
    float Speed = 3.f;
    glm::vec3 targetPosition{0.f};
    int timethink = 0;
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    int state = 0;  // 0 run toward the target, 1 stand idle
    engine::Ref<engine::CharacterController> characterController;
    float DistanceToGround = 0.1f;
    bool isGrounded = false;

    void start() override;
    void update() override;
    bool GroundChecking();

    // How many ground rays this character has cast so far.
    long groundRays() const { return groundRays_; }

    static void describe(engine::Describe<Enemy>& d);

private:
    void crossFade(const std::string& clip);
    long groundRays_ = 0;
    bool warnedNoController_ = false;
};

}  // namespace game
