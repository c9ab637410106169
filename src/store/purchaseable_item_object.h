#pragma once
// A rifle of the weapon store: its number in the saved "PlayerWeapon" + N, its price, its
// pictures and whether it still has to be bought. It sits on the rifle's model on the store's
// stand and reloads its lock from the saved data each time the menu starts.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "store/menu_link.h"

namespace game {

class PurchaseableItemObject : public engine::Behaviour {
public:
    int itemID = 0;
    bool isLocked = true;
    int unlockPrice = 0;
    engine::Ref<engine::GameObject> lockUIObject;    // hidden once unlocked
    engine::Ref<engine::GameObject> unlockedSprite;  // shown once unlocked
    std::string priceSprite;                         // shown by the store while locked
    std::string detailSprite;                        // shown by the store for this rifle
    store::MenuLink mmc;                             // found at start

    // The two starting rifles, which the store marks as owned every time it starts: their
    // items are unlocked whatever the saved data says.
    static bool alwaysOwned(int itemID) { return itemID == 0 || itemID == 1; }

    void start() override;
    // Buys this rifle with coins; with too few, shows the menu's not-enough-coins panel.
    void UnlockItem();
    // Clears the lock and shows the unlocked marker (each marker only if set).
    void markUnlocked();

    static void describe(engine::Describe<PurchaseableItemObject>& d);
};

}  // namespace game
