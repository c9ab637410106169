/*
 * Runs the player each frame: update turns the action record and injected look into degrees, then
 * calls move, which carries velocity and the grounded flag over to the next frame. The look waits
 * in look_ until takeLook collects it. Damage takes its own path: TakeHit records the hit and
 * calls ApplyDamage, which at zero hit points sets dead and leads, normally through Die, to
 * notifyDeath. Once dead is set the controls are closed, but move still runs, so gravity keeps
 * acting.
 */
#include "platform/fps/first_person_player.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/death_listener.h"
#include "platform/fps/input_actions.h"
#include "platform/fps/ironsights.h"
#include "platform/fps/physics_access.h"
#include "platform/fps/touch_look.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"

namespace platform::fps {

const InputActions* FirstPersonPlayer::actions() const {
    // The enabled filler wins: the desktop stand-in steps aside for the game's own mapping.
    const InputActions* any = nullptr;
    for (auto& c : gameObject().components()) {
        auto* a = dynamic_cast<const InputActions*>(c.get());
        if (!a || c->destroyed()) continue;
        // A component that is not a Behaviour has no enabled switch and counts as enabled. A
        // disabled record is returned only when no enabled one turns up.
        if (auto* b = dynamic_cast<const engine::Behaviour*>(c.get()); !b || b->enabled()) return a;
        if (!any) any = a;
    }
    return any;
}

WeaponItem* FirstPersonPlayer::currentWeapon() const {
    return weaponHolder ? weaponHolder->currentItem() : nullptr;
}

float FirstPersonPlayer::degreesPerLookUnit() const {
    // Without a TouchLook the factor is 1, so at the default 0.15 a look of 100 units turns 15
    // degrees.
    return lookSensitivity * (touchLook ? touchLook->sensitivity : 1.f);
}

void FirstPersonPlayer::awake() {
    // References that are already set are kept; only empty ones are searched for.
    if (!cameraRig) cameraRig = gameObject().getComponentInChildren<CameraRig>(true);
    if (!ironsights) ironsights = gameObject().getComponentInChildren<Ironsights>(true);
    if (!weaponHolder) weaponHolder = gameObject().getComponentInChildren<WeaponHolder>(true);
    if (!touchLook) touchLook = gameObject().getComponentInChildren<TouchLook>(true);
    // The rig's initial height becomes the standing eye height, which crouching lowers from and
    // returns to.
    if (cameraRig) baseEyeHeight_ = cameraRig->transform().localPosition().y;
}

// Reading clears the value, so a second call in the same frame gets zero.
glm::vec2 FirstPersonPlayer::takeLook() {
    glm::vec2 l = look_;
    look_ = glm::vec2(0.f);
    return l;
}

void FirstPersonPlayer::update() {
    const float dt = engine::Time::deltaTime();
    const InputActions* a = controlsEnabled() ? actions() : nullptr;

    // Look, in degrees: the touch pad gives a per-frame amount, the look stick a rate.
    look_ = glm::vec2(0.f);
    if (controlsEnabled()) {
        if (a) {
            float pad = degreesPerLookUnit();
            // lookX is already this frame's amount, so only the stick is multiplied by dt: full
            // deflection at 150 degrees per second with dt 0.02 adds 3 degrees.
            look_.x = a->lookX * pad + a->lookInput.x * lookAxisSpeed * dt;
            look_.y =
                (a->lookY * pad + a->lookInput.y * lookAxisSpeed * dt) * float(a->yAxisInvertMultiplier);
        }
        // Injected look works without an action record and is not subject to the y inversion.
        look_ += injected_ * degreesPerLookUnit();
    }
    // Cleared even while the controls are off, so look injected then cannot pile up and swing the
    // view later.
    injected_ = glm::vec2(0.f);

    move(a, dt);
}

void FirstPersonPlayer::move(const InputActions* a, float dt) {
    // The real velocity is found below by dividing by dt, so a frame of no duration must stop
    // here.
    if (dt <= 0.f) return;
    glm::vec2 in(0.f);
    bool wantJump = false, wantSprint = false, wantCrouch = false;
    if (a) {
        in = glm::vec2(a->moveX, a->moveY);
        wantJump = a->jumpPress;
        wantSprint = a->sprintHold;
        wantCrouch = a->crouchHold;
    }
    // Diagonal input (1, 1) has length 1.41 and would move faster than straight input. Shorter
    // input keeps its length, so a half-pushed stick walks slowly.
    if (glm::length(in) > 1.f) in = glm::normalize(in);
    moveDir_ = in;
    crouching_ = wantCrouch && !dead;

    // Crouching wins over sprinting, and sprinting needs some forward input, so strafing or
    // backing away stays at walking speed.
    float speed = crouching_ ? crouchSpeed : (wantSprint && in.y > 0.f) ? sprintSpeed : walkSpeed;
    glm::vec3 fwd = transform().forward();
    fwd.y = 0.f;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    // For fwd (0, 0, 1) this gives (1, 0, 0), the right-hand side with +Z forward.
    glm::vec3 right(fwd.z, 0.f, -fwd.x);
    glm::vec3 horizontal = (right * in.x + fwd * in.y) * speed;

    float vy = velocity_.y;
    // grounded_ still holds the result of the previous move here. Gravity is applied on the ground
    // too, so a standing player is pushed down at each step.
    if (grounded_ && wantJump && !crouching_)
        vy = jumpSpeed;
    else
        vy -= gravity * dt;
    velocity_ = glm::vec3(horizontal.x, vy, horizontal.z);

    glm::vec3 before = transform().position();
    grounded_ = phys::moveCharacter(gameObject(), velocity_ * dt);
    // What the controller let through is the real velocity (walls stop it, the ground holds).
    glm::vec3 moved = (transform().position() - before) / dt;
    // Landing or standing clears the fall speed, which would otherwise build up from frame to
    // frame. A rising player keeps the upward speed the controller allowed.
    velocity_ = glm::vec3(moved.x, grounded_ && vy < 0.f ? 0.f : moved.y, moved.z);

    // The view lowers while crouching; the death routine owns it once dead.
    if (cameraRig && !dead) {
        glm::vec3 p = cameraRig->transform().localPosition();
        float target = baseEyeHeight_ - (crouching_ ? crouchEyeDrop : 0.f);
        // Closes a share of the gap each frame, capped at 1 so that a long frame cannot overshoot.
        // At dt 0.02 the share is 0.2, so the first frame of a 0.6 drop lowers the view by 0.12.
        p.y += (target - p.y) * std::min(1.f, 10.f * dt);
        cameraRig->transform().setLocalPosition(p);
    }
}

void FirstPersonPlayer::ApplyDamage(float amount) {
    if (dead || amount <= 0.f) return;
    hitPoints = std::max(0.f, hitPoints - amount);
    if (hitPoints > 0.f) return;
    // Set before the routine starts, so later hits return at the top and cannot start it again.
    dead = true;
    engine::log::info("player killed");
    if (gameObject().activeInHierarchy())
        startSequence("Die", Die());
    else
        notifyDeath();
}

void FirstPersonPlayer::TakeHit(float amount, glm::vec3 direction) {
    if (dead || amount <= 0.f) return;
    hitsTaken++;
    // A zero direction keeps the previous one. The hit is recorded before the damage, so a
    // listener called straight from ApplyDamage already sees it.
    if (glm::length(direction) > 1e-6f) lastHitDirection = glm::normalize(direction);
    ApplyDamage(amount);
}

void FirstPersonPlayer::NoteStrike(int zone, bool killed) {
    strikesLanded++;
    lastStrikeZone = zone;
    lastStrikeKilled = killed;
}

void FirstPersonPlayer::HealPlayer(float amount) {
    // Healing does not revive: once dead is set the call has no effect.
    if (dead || amount <= 0.f) return;
    hitPoints = std::min(maxHitPoints, hitPoints + amount);
}

engine::Task FirstPersonPlayer::Die() {
    // Die is public, so dying_ ends a second run at once, and dead is set again below for a direct
    // call that did not come through ApplyDamage.
    if (dying_) co_return;
    dying_ = true;
    dead = true;
    if (weaponHolder) {
        if (auto* go = weaponHolder->weaponObject(weaponHolder->currentWeapon)) go->setActive(false);
    }
    if (cameraRig) {
        engine::Transform& rig = cameraRig->transform();
        glm::vec3 start = rig.localPosition();
        glm::quat startRot = rig.localRotation();
        glm::quat fallen = startRot * engine::Transform::eulerToQuat({-10.f, 0.f, 25.f});
        for (float t = 0.f; t < deathSinkTime;) {
            co_await engine::next_frame();
            t += engine::Time::deltaTime();
            float k = deathSinkTime > 0.f ? std::min(1.f, t / deathSinkTime) : 1.f;
            // Fast at first, then settling: halfway through the time k is 0.5 and eased is already
            // 0.75.
            float eased = 1.f - (1.f - k) * (1.f - k);
            rig.setLocalPosition({start.x, start.y + (deathEyeHeight - start.y) * eased, start.z});
            rig.setLocalRotation(glm::slerp(startRot, fallen, eased));
        }
    } else {
        // With no view to lower, the same time still passes before the listener is called.
        co_await engine::wait(deathSinkTime);
    }
    notifyDeath();
}

void FirstPersonPlayer::notifyDeath() {
    for (auto& c : gameObject().components())
        if (auto* l = dynamic_cast<DeathListener*>(c.get()); l && !c->destroyed()) {
            l->OnDeath();
            // Stops at the first live listener, so one death gives one call even if several are
            // attached.
            return;
        }
    engine::log::info("player died with no death listener on ", gameObject().name());
}

ENGINE_REGISTER(FirstPersonPlayer)
void FirstPersonPlayer::describe(engine::Describe<FirstPersonPlayer>& d) {
    d.field("hitPoints", &FirstPersonPlayer::hitPoints)
        .field("maxHitPoints", &FirstPersonPlayer::maxHitPoints)
        .field("restarting", &FirstPersonPlayer::restarting)
        .field("dead", &FirstPersonPlayer::dead)
        .field("walkSpeed", &FirstPersonPlayer::walkSpeed)
        .field("sprintSpeed", &FirstPersonPlayer::sprintSpeed)
        .field("crouchSpeed", &FirstPersonPlayer::crouchSpeed)
        .field("jumpSpeed", &FirstPersonPlayer::jumpSpeed)
        .field("gravity", &FirstPersonPlayer::gravity)
        .field("crouchEyeDrop", &FirstPersonPlayer::crouchEyeDrop)
        .field("lookSensitivity", &FirstPersonPlayer::lookSensitivity)
        .field("lookAxisSpeed", &FirstPersonPlayer::lookAxisSpeed)
        .field("deathSinkTime", &FirstPersonPlayer::deathSinkTime)
        .field("deathEyeHeight", &FirstPersonPlayer::deathEyeHeight)
        .field("cameraRig", &FirstPersonPlayer::cameraRig)
        .field("ironsights", &FirstPersonPlayer::ironsights)
        .field("weaponHolder", &FirstPersonPlayer::weaponHolder)
        .field("touchLook", &FirstPersonPlayer::touchLook)
        .field("strikesLanded", &FirstPersonPlayer::strikesLanded)
        .field("lastStrikeZone", &FirstPersonPlayer::lastStrikeZone)
        .field("lastStrikeKilled", &FirstPersonPlayer::lastStrikeKilled)
        .field("hitsTaken", &FirstPersonPlayer::hitsTaken)
        .field("lastHitDirection", &FirstPersonPlayer::lastHitDirection)
        .method("ApplyDamage", &FirstPersonPlayer::ApplyDamage)
        .method("TakeHit", &FirstPersonPlayer::TakeHit)
        .method("NoteStrike", &FirstPersonPlayer::NoteStrike)
        .method("HealPlayer", &FirstPersonPlayer::HealPlayer);
}

}  // namespace platform::fps
