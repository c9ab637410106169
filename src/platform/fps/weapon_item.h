#pragma once
// One entry of the player's weapon list: whether the player carries it and what the HUD
// shows of it (melee weapons show the knife icon and no ammunition bar; guns show how many
// rounds are left in the clip).
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class RifleControls;

class WeaponItem : public engine::Behaviour {
public:
    bool haveWeapon = false;      // the player carries this weapon
    float meleeSwingDelay = 0.f;  // seconds between swings; 0 for guns
    bool unarmed = false;         // bare hands or knife: no ammunition to show
    int bulletsLeft = 0;          // rounds left in the clip (kept from the rifle when it has one)
    int clipSize = 0;
    float meleeDamage = 50.f;  // melee weapons: damage of one swing
    float meleeRange = 2.2f;   // and how far it reaches

    bool isMelee() const { return unarmed || meleeSwingDelay != 0.f; }
    // The rifle on this weapon object, if it is a gun.
    RifleControls* rifle() const;
    // Refreshes bulletsLeft and clipSize from the rifle.
    void refreshAmmo();

    void update() override { refreshAmmo(); }

    static void describe(engine::Describe<WeaponItem>& d);
};

}  // namespace platform::fps
