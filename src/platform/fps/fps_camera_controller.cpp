#include "platform/fps/fps_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/time.h"
#include "platform/fps/camera_access.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"

namespace platform::fps {

glm::vec3 FpsCameraController::characterVelocity() const {
    return player ? player->velocity() : glm::vec3(0.f);
}

void FpsCameraController::showGun(bool visible) {
    gunVisible = visible;
    if (gunShown_ == visible || !weaponCamera) return;
    gunShown_ = visible;
    view::setRenderersVisible(*weaponCamera, visible);
    // Cases and flashes made after the hide live in the weapon view too: with the rifle put
    // away for the scope the weapon view draws nothing, so none of them shows through it.
    view::setCameraEnabled(*weaponCamera, visible);
}

void FpsCameraController::start() {
    if (!player) player = gameObject().getComponentInParent<FirstPersonPlayer>();
    if (!weaponCamera)
        if (auto* rig = gameObject().getComponentInParent<CameraRig>()) weaponCamera = rig->weaponCamera;
    buildBobClips();
}

void FpsCameraController::onEnable() {
    // Back from a camera cut: the view returns to where the player was looking.
    if (started()) apply();
}

void FpsCameraController::buildBobClips() {
    auto* a = gameObject().getComponent<engine::Animation>();
    if (!a || a->state("bob")) return;
    engine::AnimationClip bob("bob", engine::WrapMode::Loop);
    bob.positionKey("", 0.f, {0.f, 0.f, 0.f}, engine::Interpolation::Smooth)
        .positionKey("", 0.25f, {0.025f, -0.035f, 0.f}, engine::Interpolation::Smooth)
        .positionKey("", 0.5f, {0.f, 0.f, 0.f}, engine::Interpolation::Smooth)
        .positionKey("", 0.75f, {-0.025f, -0.035f, 0.f}, engine::Interpolation::Smooth)
        .positionKey("", 1.f, {0.f, 0.f, 0.f}, engine::Interpolation::Smooth);
    engine::AnimationClip sway("sway", engine::WrapMode::Loop);
    sway.positionKey("", 0.f, {0.f, 0.f, 0.f}, engine::Interpolation::Smooth)
        .positionKey("", 2.f, {0.f, -0.008f, 0.f}, engine::Interpolation::Smooth)
        .positionKey("", 4.f, {0.f, 0.f, 0.f}, engine::Interpolation::Smooth);
    a->addClip(std::move(bob));
    a->addClip(std::move(sway));
    a->play("sway");
    bobClip_ = 0;
}

void FpsCameraController::lateUpdate() {
    const float dt = engine::Time::deltaTime();
    glm::vec2 look = player ? player->takeLook() : glm::vec2(0.f);
    float yaw = look.x * sensitivityXMultiplier;
    float dp = look.y * sensitivityYMultiplier;
    float before = pitch;
    pitch = std::clamp(pitch + dp, minPitch, maxPitch);
    rotationChange = glm::vec2(-(pitch - before), yaw);
    if (player && yaw != 0.f) player->transform().rotate({0.f, yaw, 0.f}, engine::Space::World);
    if (player) {
        glm::vec2 m = player->moveDirection();
        moveDirection = glm::vec3(m.x, 0.f, m.y);
    }

    // A shot's kick throws the view up and a touch aside within a few hundredths of a second,
    // and a critically damped spring brings it back onto the aim: no snap, no wobble.
    if (kick != 0.f) {
        const float k = kick * kickScale;
        // An impulse of k·ω·e peaks at k after 1/ω.
        kickVelocity_ += k * kickSnap * 2.7182818f;
        // The side throw alternates a little from shot to shot (its own sequence, so a
        // seeded run's draws stay as they were).
        shots_++;
        const float side = (shots_ % 3 == 0 ? -0.6f : (shots_ % 3 == 1 ? 1.f : 0.35f)) * kickSide;
        kickYawVelocity_ += k * side * kickSnap * 2.7182818f;
        cameraRollOffset.z += k * side * 0.5f;
        kick = 0.f;
    }
    settle(kickOffset_, kickVelocity_, dt);
    settle(kickYaw_, kickYawVelocity_, dt);
    cameraRollOffset -= cameraRollOffset * std::min(1.f, rollRecovery * dt);

    // Aim sway: two slow, unrelated sines per axis, so it never looks mechanical.
    if (aimNoise) {
        noiseTime_ += dt;
        double t = noiseTime_ * noiseSpeed * 2.0 * 3.14159265;
        noise_ = noiseAmount * glm::vec2(float(std::sin(t) * 0.7 + std::sin(t * 2.3 + 1.0) * 0.3),
                                         float(std::sin(t * 1.3 + 2.0) * 0.7 + std::sin(t * 0.7) * 0.3));
    } else {
        noise_ -= noise_ * std::min(1.f, 4.f * dt);
    }
    apply();

    // Bob while walking on the ground, breathe while standing.
    if (auto* a = gameObject().getComponent<engine::Animation>(); a && a->isActiveAndEnabled() && player) {
        glm::vec3 v = player->velocity();
        float speed = glm::length(glm::vec2(v.x, v.z));
        int want = (speed > 0.5f && player->grounded()) ? 1 : 0;
        if (want != bobClip_ && a->state(want ? "bob" : "sway")) {
            a->crossFade(want ? "bob" : "sway", 0.3f);
            bobClip_ = want;
        }
        if (auto* s = a->state("bob")) s->speed = std::clamp(speed / 3.f, 0.5f, 2.f);
    }
}

void FpsCameraController::settle(float& x, float& v, float dt) const {
    // The exact step of x'' = -ω²x - 2ωx' over dt: steady at any frame time.
    const float w = kickSnap;
    const float e = std::exp(-w * dt);
    const float c = v + w * x;
    x = (x + c * dt) * e;
    v = (v - w * c * dt) * e;
}

void FpsCameraController::apply() {
    glm::vec3 e(-(pitch + kickOffset_ + noise_.y), noise_.x + kickYaw_, 0.f);
    transform().setLocalRotation(engine::Transform::eulerToQuat(e + cameraRollOffset));
}

ENGINE_REGISTER(FpsCameraController)
void FpsCameraController::describe(engine::Describe<FpsCameraController>& d) {
    d.field("sensitivityXMultiplier", &FpsCameraController::sensitivityXMultiplier)
        .field("sensitivityYMultiplier", &FpsCameraController::sensitivityYMultiplier)
        .field("aimNoise", &FpsCameraController::aimNoise)
        .field("noiseAmount", &FpsCameraController::noiseAmount)
        .field("noiseSpeed", &FpsCameraController::noiseSpeed)
        .field("kick", &FpsCameraController::kick)
        .field("kickScale", &FpsCameraController::kickScale)
        .field("kickSnap", &FpsCameraController::kickSnap)
        .field("kickSide", &FpsCameraController::kickSide)
        .field("cameraRollOffset", &FpsCameraController::cameraRollOffset)
        .field("rollRecovery", &FpsCameraController::rollRecovery)
        .field("gunVisible", &FpsCameraController::gunVisible)
        .field("minPitch", &FpsCameraController::minPitch)
        .field("maxPitch", &FpsCameraController::maxPitch)
        .field("pitch", &FpsCameraController::pitch)
        .field("rotationChange", &FpsCameraController::rotationChange)
        .field("moveDirection", &FpsCameraController::moveDirection)
        .field("player", &FpsCameraController::player)
        .field("weaponCamera", &FpsCameraController::weaponCamera)
        .method("showGun", &FpsCameraController::showGun);
}

}  // namespace platform::fps
