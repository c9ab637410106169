/*
 * Links a weapon object to the rifle component beside it. The rifle is looked up on each call, not
 * cached, and refreshAmmo copies its clip counts into the fields, which update does each frame.
 */
#include "platform/fps/weapon_item.h"

#include "platform/fps/rifle_controls.h"

namespace platform::fps {

RifleControls* WeaponItem::rifle() const {
    // Skips components already marked destroyed and returns the first match, including types
    // derived from RifleControls.
    for (auto& c : gameObject().components())
        if (auto* r = dynamic_cast<RifleControls*>(c.get()); r && !c->destroyed()) return r;
    return nullptr;
}

void WeaponItem::refreshAmmo() {
    // Without a rifle, both counts keep the values they had.
    if (auto* r = rifle()) {
        bulletsLeft = r->roundsInClip();
        clipSize = r->roundsPerClip();
    }
}

ENGINE_REGISTER(WeaponItem)
void WeaponItem::describe(engine::Describe<WeaponItem>& d) {
    d.field("haveWeapon", &WeaponItem::haveWeapon)
        .field("meleeSwingDelay", &WeaponItem::meleeSwingDelay)
        .field("unarmed", &WeaponItem::unarmed)
        .field("bulletsLeft", &WeaponItem::bulletsLeft)
        .field("clipSize", &WeaponItem::clipSize)
        .field("meleeDamage", &WeaponItem::meleeDamage)
        .field("meleeRange", &WeaponItem::meleeRange);
}

}  // namespace platform::fps
