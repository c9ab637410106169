/*
 * Carries store purchases over into a mission's weapon holder. Enabling the component walks the
 * store table, checks each rifle's saved value and raises the matching flag in the holder on the
 * same object. Flags are set but not cleared here, so enabling again is harmless to weapons
 * already held.
 */
#include "store/assign_weapons_from_store.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"
#include "progress/progress.h"

namespace game {

int AssignWeaponsFromStore::weaponListEntry(int itemID) {
    if (itemID == 0 || itemID == 1) return itemID + 1;
    // Keys 0 and 1 were answered above as key + 1. For the rest the table decides: key 4 gives
    // entry 6, key 9 gives -1.
    for (auto [key, entry] : StoreToWeaponList)
        if (key == itemID) return entry;
    return -1;
}

void AssignWeaponsFromStore::onEnable() {
    engine::log::info("yahan aya gun");
    auto* holder = gameObject().getComponent<platform::fps::WeaponHolder>();
    if (!holder) {
        engine::log::error("AssignWeaponsFromStore: ", gameObject().name(),
                           " has no weapon holder; the store's rifles stay behind");
        return;
    }
    for (auto [key, entry] : StoreToWeaponList) {
        // Just the value 1 counts as owned; anything else skips the rifle.
        if (progress::get(progress::playerWeapon(key)) != 1) continue;
        if (key == 2) engine::log::error("shortgun");
        if (!holder->item(entry)) {
            engine::log::error("AssignWeaponsFromStore: the weapon list of ", gameObject().name(),
                               " has no entry ", entry, " for the bought \"PlayerWeapon", key, "\"");
            continue;
        }
        holder->setHasWeapon(entry, true);
    }
}

ENGINE_REGISTER(AssignWeaponsFromStore)
void AssignWeaponsFromStore::describe(engine::Describe<AssignWeaponsFromStore>&) {}

}  // namespace game
