/*
 * Turns the player's action record into weapon actions. start finds the player and the weapon
 * holder where they are not set; each update then asks the holder for the item in hand and takes
 * one of two paths: a melee item swings on a timer, while for any other item the presses go to its
 * RifleControls. A swing is resolved through traceRound and deliverHit, as the hitscan rifle's
 * rounds are, so both strike by the same rules.
 */
#include "platform/fps/gun_handler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/fps/camera_access.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/hit_resolution.h"
#include "platform/fps/input_actions.h"
#include "platform/fps/physics_access.h"
#include "platform/fps/rifle_controls.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"

namespace platform::fps {

void GunHandler::start() {
    if (!player) player = gameObject().getComponentInParent<FirstPersonPlayer>();
    if (!weaponHolder) weaponHolder = gameObject().getComponentInChildren<WeaponHolder>(true);
}

RifleControls* GunHandler::currentRifle() const {
    if (!weaponHolder) return nullptr;
    WeaponItem* w = weaponHolder->currentItem();
    return w ? w->rifle() : nullptr;
}

// With no item in hand the swing falls back to a reach of 2 and 50 damage. It counts in
// meleeSwings even when it strikes nothing. update keeps the delay between swings, so a direct
// call swings at once.
void GunHandler::MeleeAttack() {
    if (!player || !player->cameraRig || !player->cameraRig->mainCamera) return;
    WeaponItem* w = weaponHolder ? weaponHolder->currentItem() : nullptr;
    float reach = w ? w->meleeRange : 2.f;
    float damage = w ? w->meleeDamage : 50.f;
    meleeSwings++;
    engine::Ray ray = view::centreRay(*player->cameraRig->mainCamera);
    Strike strike;
    if (!traceRound(ray, reach, &player->gameObject(), strike)) return;
    HitInfo info;
    info.damage = damage;
    info.fromPlayer = true;
    info.point = strike.point;
    info.direction = ray.direction;
    info.zone = strike.zone;
    deliverHit(*strike.object, info);
}

void GunHandler::update() {
    if (!player || !player->controlsEnabled() || !weaponHolder || weaponHolder->switching) return;
    const InputActions* a = player->actions();
    if (!a) return;
    WeaponItem* w = weaponHolder->currentItem();
    if (!w) return;
    if (w->isMelee()) {
        if ((a->firePress || a->fireHold || a->meleePress) && engine::Time::time() >= nextSwing_) {
            // A held button keeps swinging; a delay of 0 is raised to 0.2 s, at most five swings a
            // second.
            nextSwing_ = engine::Time::time() + std::max(0.2f, w->meleeSwingDelay);
            MeleeAttack();
        }
        return;
    }
    RifleControls* r = w->rifle();
    if (!r) return;
    if (a->reloadPress) r->Reload();
    if (a->zoomPress) r->Zoom();
    // Only the wheel's sign counts: 0.1 and 3 both move one step.
    if (a->mouseWheel > 0.f || a->xboxDpadUpPress) r->ZoomDelta(1);
    if (a->mouseWheel < 0.f || a->xboxDpadDownPress) r->ZoomDelta(0);
    if (a->firePress || a->fireHold) r->Shoot();
}

ENGINE_REGISTER(GunHandler)
void GunHandler::describe(engine::Describe<GunHandler>& d) {
    d.field("player", &GunHandler::player)
        .field("weaponHolder", &GunHandler::weaponHolder)
        .field("meleeSwings", &GunHandler::meleeSwings)
        .method("MeleeAttack", &GunHandler::MeleeAttack);
}

}  // namespace platform::fps
