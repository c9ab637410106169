#pragma once
// On the player of every mission: each time the player is enabled, every rifle bought in the
// store is put into the player's hands by setting its has-weapon flag in the weapon holder's
// list. The two starting rifles are the mission's own (entries 1 and 2); the table below
// maps the store's other rifles to their weapon-list entries.
#include <array>
#include <utility>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class AssignWeaponsFromStore : public engine::Behaviour {
public:
    // "PlayerWeapon" + N owned -> weapon-list entry. Entries 5 and 6 are not in key order.
    static constexpr std::array<std::pair<int, int>, 6> StoreToWeaponList{
        {{2, 3}, {3, 4}, {4, 6}, {5, 5}, {6, 7}, {7, 8}}};
    // The weapon-list entry of a store rifle (0 and 1 are the starting rifles 1 and 2),
    // -1 for a number the store does not sell.
    static int weaponListEntry(int itemID);

    void onEnable() override;

    static void describe(engine::Describe<AssignWeaponsFromStore>& d);
};

}  // namespace game
