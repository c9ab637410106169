#pragma once
// The first-person camera controller on the main camera object: turns the player's body
// (yaw) and the camera (pitch) from the player's look input, and layers the weapon's
// effects on the view: sensitivity multipliers, a slow aim sway while zoomed, the vertical
// kick of a shot (up and a little aside, settling back on a spring), a roll offset that eases back, and the
// bob and sway clips. The rifle reads the character's velocity, the last rotation change and the movement
// direction from it to swing the weapon model.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class FirstPersonPlayer;

class FpsCameraController : public engine::Behaviour {
public:
    float sensitivityXMultiplier = 1.f;
    float sensitivityYMultiplier = 1.f;
    bool aimNoise = false;            // sway the view slightly (zoomed)
    float noiseAmount = 0.06f;        // degrees
    float noiseSpeed = 0.35f;         // cycles per second
    float kick = 0.f;                 // vertical kick to apply, taken at the next frame
    float kickScale = 0.3f;           // degrees of view raise per unit of kick
    float kickSnap = 18.f;            // the kick's spring rate (1/s): it peaks after 1/kickSnap s
    float kickSide = 0.18f;           // sideways throw per unit of vertical kick
    glm::vec3 cameraRollOffset{0.f};  // degrees; eases back to zero
    float rollRecovery = 4.f;
    bool gunVisible = true;
    float minPitch = -85.f;
    float maxPitch = 85.f;
    float pitch = 0.f;              // degrees, up positive
    glm::vec2 rotationChange{0.f};  // last frame's turn (x: pitch as Euler x, y: yaw), degrees
    glm::vec3 moveDirection{0.f};   // the player's movement input (x right, z forward)
    engine::Ref<FirstPersonPlayer> player;
    engine::Ref<engine::GameObject> weaponCamera;

    glm::vec3 characterVelocity() const;
    // Shows or hides the weapon camera's model (the rifle keeps working while hidden).
    void showGun(bool visible);
    // The view offsets this frame (kick, noise), for tests and the aim command.
    float kickOffset() const { return kickOffset_; }
    glm::vec2 noiseOffset() const { return noise_; }

    void start() override;
    void onEnable() override;
    void lateUpdate() override;

    static void describe(engine::Describe<FpsCameraController>& d);

private:
    void buildBobClips();
    void apply();
    void settle(float& x, float& v, float dt) const;
    float kickOffset_ = 0.f;
    float kickVelocity_ = 0.f;
    float kickYaw_ = 0.f;
    float kickYawVelocity_ = 0.f;
    unsigned shots_ = 0;
    glm::vec2 noise_{0.f};
    double noiseTime_ = 0;
    bool gunShown_ = true;
    int bobClip_ = -1;
};

}  // namespace platform::fps
