#pragma once
// The weapon store screen, between level selection and the mission start: the player steps
// through the rifles one at a time (wrapping at both ends), sees each one's model, details
// and, while it is locked, its price, and buys it with coins or starts the mission. Every
// owned rifle goes into the mission with the player (AssignWeaponsFromStore); the screen
// hands over no choice of its own.
//
// Which button shows (start or buy) is read by position, "PlayerWeapon" + position; the lock
// and the purchase go by the item's itemID. The store's rifles carry itemIDs equal to their
// positions, so the two agree.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "store/menu_link.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class PurchaseableItemObject;

class WeaponSelection : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using ItemRef = engine::Ref<PurchaseableItemObject>;

    store::MenuLink mmc;  // found when the screen starts
    ObjectRef weaponModelContainer;
    std::vector<ItemRef> weapons;          // in screen order; position 0 is shown first
    std::vector<ObjectRef> weaponsimages;  // one picture object per rifle, by position
    ItemRef previousWeapon;
    ItemRef currentWeapon;  // must start as the first rifle
    int index = 0;
    engine::Ref<engine::ui::Image> priceImg;
    engine::Ref<engine::ui::Text> priceTxt;
    ObjectRef buyBtn;
    ObjectRef LockUIImg;
    engine::Ref<engine::ui::Image> weaponDetails;
    ObjectRef startButton;

    // The screen's start-up (starting rifles owned, locks from the saved data) runs when the
    // panel first shows, before anything in that frame (the buy hint) can step through it.
    void awake() override;
    void update() override;

    void OnClick_RightBtn();
    void OnClick_LeftBtn();
    // Start or buy button and the rifle's picture for the current position.
    void Checking();
    void CheckWeaponLockStatus(ItemRef weaponObject);
    // Buys the current rifle with coins.
    void UnlockItem();
    // The buy-hint walk: two steps right, 0.8 s of real time apart.
    void StartBuyHint();
    engine::Task NavigateToBuayableWeapon();
    // The not-enough-coins panel's close button: the panel goes, the rifles come back.
    void CloseNotEnoughCoins();

    static void describe(engine::Describe<WeaponSelection>& d);

private:
    bool valid(const char* operation) const;
    void showCurrentRifle();
};

}  // namespace game
