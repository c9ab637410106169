#pragma once
// The shooter kit's gun handler, on the player: forwards fire, zoom, zoom-step and reload
// from the player's action record to the rifle in hand, and swings the knife when the
// weapon in hand is a melee weapon. Nothing is forwarded while the player is dead or
// restarting, or while a weapon switch is under way.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class FirstPersonPlayer;
class WeaponHolder;
class RifleControls;

class GunHandler : public engine::Behaviour {
public:
    engine::Ref<FirstPersonPlayer> player;
    engine::Ref<WeaponHolder> weaponHolder;
    int meleeSwings = 0;

    RifleControls* currentRifle() const;
    // A knife swing at what lies in front of the view, within the knife's reach.
    void MeleeAttack();

    void start() override;
    void update() override;

    static void describe(engine::Describe<GunHandler>& d);

private:
    double nextSwing_ = 0;
};

}  // namespace platform::fps
