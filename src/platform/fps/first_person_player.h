#pragma once
// The player: hit points out of 100, damage and the death routine, movement on the
// character controller (walk, sprint, crouch, jump, gravity) and look, all driven by the
// action record the game's input mapping fills on the same object.
//
// Death: when the hit points first reach 0 the controls stop, the view sinks to the ground
// over deathSinkTime seconds and then the DeathListener on the player's object (the game's
// player script) is called once.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

struct InputActions;
class CameraRig;
class Ironsights;
class WeaponHolder;
class WeaponItem;
class TouchLook;
class FpsCameraController;

class FirstPersonPlayer : public engine::Behaviour {
public:
    float hitPoints = 100.f;
    float maxHitPoints = 100.f;
    bool restarting = false;  // the level is being restarted: the input mapping holds fire
    bool dead = false;

    float walkSpeed = 4.f;
    float sprintSpeed = 7.f;
    float crouchSpeed = 2.f;
    float jumpSpeed = 5.5f;
    float gravity = 20.f;
    float crouchEyeDrop = 0.6f;     // how far the view lowers while crouching
    float lookSensitivity = 0.15f;  // degrees of turn per unit of touch-pad look
    float lookAxisSpeed = 150.f;    // degrees per second at full look-stick deflection
    float deathSinkTime = 1.5f;
    float deathEyeHeight = 0.25f;  // the view's height above the feet once fallen

    engine::Ref<CameraRig> cameraRig;
    engine::Ref<Ironsights> ironsights;
    engine::Ref<WeaponHolder> weaponHolder;
    engine::Ref<TouchLook> touchLook;

    // What the HUD shows of rounds landing, kept as counters it compares each frame: rounds
    // of the player's that struck a living soldier (the last one's zone, 0 body or 1 head,
    // and whether it killed), and rounds that struck the player (the last one's flight).
    int strikesLanded = 0;
    int lastStrikeZone = 0;
    bool lastStrikeKilled = false;
    int hitsTaken = 0;
    glm::vec3 lastHitDirection{0.f, 0.f, 1.f};

    // Damage intake; ignored once dead. Reaching 0 starts the death routine.
    void ApplyDamage(float amount);
    // A round striking the player, flying along `direction`: recorded for the HUD, then
    // taken as damage.
    void TakeHit(float amount, glm::vec3 direction);
    // One of the player's rounds struck a living soldier in `zone` (0 body, 1 head).
    void NoteStrike(int zone, bool killed);
    // Back to full health (a restart of the player in place).
    void HealPlayer(float amount);
    engine::Task Die();

    bool controlsEnabled() const { return !dead && !restarting; }
    // The action record on this object (the enabled filler first), or nullptr.
    const InputActions* actions() const;
    // The weapon in hand, whose data the HUD shows; nullptr when none.
    WeaponItem* currentWeapon() const;
    glm::vec3 velocity() const { return velocity_; }
    bool grounded() const { return grounded_; }
    bool crouching() const { return crouching_; }
    // This frame's movement input in the player's own frame (x right, y forward), length <= 1.
    glm::vec2 moveDirection() const { return moveDir_; }

    // Look input this frame, in degrees (x: turn right, y: look up), before the camera
    // controller's multipliers. The controller takes it once per frame.
    glm::vec2 takeLook();
    // Extra look input for the next frame in touch-pad units, as a finger on the look pad
    // would give (the automation driver's aim uses it).
    void injectLook(glm::vec2 units) { injected_ += units; }
    float degreesPerLookUnit() const;

    void awake() override;
    void update() override;

    static void describe(engine::Describe<FirstPersonPlayer>& d);

private:
    void move(const InputActions* a, float dt);
    void notifyDeath();
    float baseEyeHeight_ = 1.6f;
    glm::vec3 velocity_{0.f};
    glm::vec2 moveDir_{0.f};
    glm::vec2 look_{0.f};
    glm::vec2 injected_{0.f};
    bool grounded_ = false;
    bool crouching_ = false;
    bool dying_ = false;
};

}  // namespace platform::fps
