#pragma once
// The player's weapons: an ordered list of weapon objects (entry 0 the knife, 1 to 8 the
// rifles), each with its has-weapon flag on its WeaponItem. Selecting a weapon is timed: the
// one in hand is lowered and put away, then the new one is raised. Next, previous and slot
// selection come from the player's action record and skip weapons the player does not carry.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class WeaponItem;
class FirstPersonPlayer;

class WeaponHolder : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> weaponOrder;
    int firstWeapon = 1;          // raised when the scene starts
    int maxWeapons = 8;           // highest list index the player may select
    int backupWeapon = 0;         // taken when the first weapon is not carried
    float switchTime = 0.5f;      // seconds for lowering plus raising
    float lowerDistance = 0.35f;  // how far a weapon drops out of view while switching
    int currentWeapon = -1;       // list index in hand, -1 none
    bool switching = false;

    // The timed selection: lowers the current weapon, then raises weapon `index`.
    // offhandThrow: the hands go down for an off-hand throw and come back with the same
    // weapon; endOffhand: the hands are already down after an off-hand throw, so only the
    // raise plays. A weapon not carried, or beyond the list or maxWeapons, is refused (logged).
    engine::Task SelectWeapon(int index, bool offhandThrow, bool endOffhand);
    // Starts SelectWeapon as the named sequence, replacing a switch in progress.
    void selectWeapon(int index, bool offhandThrow = false, bool endOffhand = false);
    // The next (+1) or previous (-1) carried weapon after the one in hand, wrapping; -1 none.
    int nextCarried(int direction) const;
    bool canSelect(int index) const;

    WeaponItem* item(int index) const;
    WeaponItem* currentItem() const { return item(currentWeapon); }
    engine::GameObject* weaponObject(int index) const;
    bool hasWeapon(int index) const;
    void setHasWeapon(int index, bool have);

    void start() override;
    void update() override;

    static void describe(engine::Describe<WeaponHolder>& d);

private:
    void putAway(int index);
    void takeOut(int index);
    void placeLowered(int index, float amount);  // 0 at rest, 1 fully lowered
    glm::vec3 restPosition(int index);

    engine::Ref<FirstPersonPlayer> player_;
    std::vector<glm::vec3> rest_;
    std::vector<bool> restKnown_;
};

}  // namespace platform::fps
