#pragma once
// The game's hook into a death. The player's script and each soldier's script implement it;
// the package finds it on the dying object (FirstPersonPlayer, SoldierDamage) and calls
// OnDeath exactly once: for a soldier before its own death plays, for the player at the end
// of the death routine.
namespace platform::fps {

class DeathListener {
public:
    virtual ~DeathListener() = default;
    virtual void OnDeath() = 0;
};

}  // namespace platform::fps
