/*
 * Moves a wandering character in one pass per frame: choose a target and state when the countdown
 * runs out, probe the ground, turn, blend the wanted direction into moveDirection, then move the
 * controller and add to the fall speed. The order matters, since the turn and the run share a
 * direction computed from the levelled target, and the fall speed gathered in one frame is used by
 * the move of the next. start() looks up the controller that update() moves.
 */
#include "enemies/enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"

namespace game {

namespace {
// The rotation that looks along d (identity for a zero vector), Y up.
glm::quat lookRotation(glm::vec3 d) {
    if (glm::dot(d, d) < 1e-12f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    d = glm::normalize(d);
    // Yaw is measured from +Z toward +X: (0, 0, 1) gives 0 and (1, 0, 0) gives 90 degrees.
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    // Rounding can leave a normalised y just outside -1 to 1, where asin returns NaN, hence the
    // clamp.
    float pitch = -glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)));
    return engine::Transform::eulerToQuat({pitch, yaw, 0.f});
}
}  // namespace

void Enemy::start() {
    if (!Myself) Myself = &gameObject();
    characterController = gameObject().getComponent<engine::CharacterController>();
    if (auto* anim = Myself->getComponent<engine::Animation>()) anim->playQueued(IdlePose);
}

void Enemy::crossFade(const std::string& clip) {
    if (!Myself) return;
    if (auto* anim = Myself->getComponent<engine::Animation>()) anim->crossFade(clip, 0.3f);
}

void Enemy::update() {
    // A wanderer whose controller was switched off has fallen (a civilian who was shot):
    // he lies where he fell instead of turning on the spot.
    if (characterController && !characterController->enabled()) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();

    // 1. Decision, counted in frames.
    if (timethink >= 1) {
        // A drawn value of 100 lasts 100 updates and the one after them draws again; the initial 0
        // makes the first update decide.
        timethink--;
    } else {
        targetPosition =
            glm::vec3(float(engine::Random::range(-200, 200)), 0.f, float(engine::Random::range(-200, 200)));
        timethink = engine::Random::range(100, 500);
        state = engine::Random::range(0, 2);
    }

    // 2-3. Ground, and the target level with the character.
    isGrounded = GroundChecking();
    glm::vec3 position = t.position();
    targetPosition.y = position.y;

    // 4. Turn toward the target.
    glm::vec3 toTarget = targetPosition - position;
    // Normalising a zero vector would give NaN, so a character exactly on its target gets a zero
    // direction.
    glm::vec3 d = glm::dot(toTarget, toTarget) > 1e-12f ? glm::normalize(toTarget) : glm::vec3(0.f);
    glm::quat from = t.rotation();
    glm::quat to = lookRotation(d);
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter arc.
    if (glm::dot(from, to) < 0.f) to = -to;
    float f = std::clamp(dt * 5.f, 0.f, 1.f);
    t.setRotation(glm::normalize(from * (1.f - f) + to * f));

    // 5. Run or idle.
    if (state == 0) {
        crossFade(RunPose);
        float k = std::clamp(dt * Slip, 0.f, 1.f);
        // With Slip 10 and a frame of 0.02 s, k is 0.2: a fifth of the remaining gap closes in
        // that frame.
        moveDirection += (d - moveDirection) * k;
    } else if (state == 1) {
        crossFade(IdlePose);
        moveDirection = glm::vec3(0.f);
    }

    // 6-8. Move, the fall included, and gather fall speed while airborne.
    moveDirection.y = fallvelocity;
    if (characterController && characterController->isActiveAndEnabled()) {
        characterController->move(moveDirection * Speed * dt);
    } else if (!warnedNoController_) {
        warnedNoController_ = true;
        engine::log::error("Enemy on ", gameObject().path(), ": no character controller to move with");
    }
    if (!isGrounded) fallvelocity += GravityMult * -90.f * dt;
}

// The controller's own answer comes first, so a ray is cast only when it reports no ground.
// Without a collider there is no starting point for the ray and the result is false.
bool Enemy::GroundChecking() {
    engine::Collider* own = gameObject().getComponent<engine::Collider>();
    if (!own) return false;
    if (characterController && characterController->isGrounded()) return true;
    groundRays_++;
    engine::Ray down{own->bounds().center, glm::vec3(0.f, -1.f, 0.f)};
    // The character's own capsule and trigger volumes (sight, markers) are not ground.
    for (auto& hit :
         engine::Physics::raycastAll(down, DistanceToGround + 0.1f, engine::Physics::DefaultRaycastLayers,
                                     engine::QueryTriggers::Ignore))
        if (hit.gameObject != &gameObject()) return true;
    return false;
}

ENGINE_REGISTER(Enemy)
void Enemy::describe(engine::Describe<Enemy>& d) {
    d.field("GravityMult", &Enemy::GravityMult)
        .field("Slip", &Enemy::Slip)
        .field("fallvelocity", &Enemy::fallvelocity)
        .field("moveDirection", &Enemy::moveDirection)
        .field("Myself", &Enemy::Myself)
        .field("Speed", &Enemy::Speed)
        .field("targetPosition", &Enemy::targetPosition)
        .field("timethink", &Enemy::timethink)
        .field("RunPose", &Enemy::RunPose)
        .field("IdlePose", &Enemy::IdlePose)
        .field("state", &Enemy::state)
        .field("characterController", &Enemy::characterController)
        .field("DistanceToGround", &Enemy::DistanceToGround)
        .field("isGrounded", &Enemy::isGrounded)
        .method("GroundChecking", &Enemy::GroundChecking);
}

}  // namespace game
