/*
 * Keeps one rifle's lock in line with the saved purchases and can buy the rifle itself. start()
 * and UnlockItem() both end in markUnlocked(), which changes just the object's own state and
 * markers; the saved data is written by the purchase call.
 */
#include "store/purchaseable_item_object.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "progress/progress.h"

namespace game {

void PurchaseableItemObject::start() {
    mmc.find();
    // This can open the lock but does not close it: a rifle not owned keeps the isLocked value it
    // was set up with.
    if (alwaysOwned(itemID) || progress::get(progress::playerWeapon(itemID)) == 1) markUnlocked();
}

void PurchaseableItemObject::markUnlocked() {
    isLocked = false;
    if (lockUIObject) lockUIObject->setActive(false);
    if (unlockedSprite) unlockedSprite->setActive(true);
}

void PurchaseableItemObject::UnlockItem() {
    if (!isLocked) return;
    // Having exactly the price is enough: at a price of 500, 500 coins buy and 499 bring up the
    // panel.
    if (progress::coins() < unlockPrice) {
        if (!mmc) mmc.find();  // an item whose model was never shown has not started yet
        mmc.show("notEnoughCoinsPanel", true);
        return;
    }
    // The purchase must succeed before the lock is cleared, or the rifle would look owned without
    // being saved as such.
    if (!progress::buyWithCoins(progress::playerWeapon(itemID), unlockPrice)) {
        engine::log::error("store: rifle ", itemID,
                           " could not be bought; coins and rifle left as they were");
        return;
    }
    markUnlocked();
    priceSprite.clear();
}

ENGINE_REGISTER(PurchaseableItemObject)
void PurchaseableItemObject::describe(engine::Describe<PurchaseableItemObject>& d) {
    d.field("itemID", &PurchaseableItemObject::itemID)
        .field("isLocked", &PurchaseableItemObject::isLocked)
        .field("unlockPrice", &PurchaseableItemObject::unlockPrice)
        .field("lockUIObject", &PurchaseableItemObject::lockUIObject)
        .field("unlockedSprite", &PurchaseableItemObject::unlockedSprite)
        .field("priceSprite", &PurchaseableItemObject::priceSprite)
        .field("detailSprite", &PurchaseableItemObject::detailSprite)
        .method("UnlockItem", &PurchaseableItemObject::UnlockItem)
        .method("markUnlocked", &PurchaseableItemObject::markUnlocked);
}

}  // namespace game
