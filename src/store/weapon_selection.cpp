/*
 * Runs the store's carousel: stepping left or right changes index, swaps the picture and model,
 * and updates the buttons, lock and price. Two sources decide what is shown: Checking() reads the
 * saved purchases, while CheckWeaponLockStatus() reads the item's isLocked. awake() brings the two
 * into line and a purchase updates both. The lists weapons and weaponsimages run in parallel,
 * which valid() checks before a step.
 */
#include "store/weapon_selection.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progress/progress.h"
#include "store/purchaseable_item_object.h"
#include "store/rifle_name.h"

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->setActive(on);
}
bool owned(int number) {
    return progress::get(progress::playerWeapon(number)) == 1;
}
}  // namespace

void WeaponSelection::awake() {
    for (int starting : {0, 1})
        if (!owned(starting)) progress::set(progress::playerWeapon(starting), 1);
    mmc.find();
    for (auto& item : weapons) {
        if (!item) continue;
        if (PurchaseableItemObject::alwaysOwned(item->itemID) || owned(item->itemID)) item->markUnlocked();
    }
    // Unlocking above needs just the rifles; from here on both lists are indexed together, so
    // their sizes must agree.
    if (!valid("start")) return;
    // Each rifle's picture object names it, in the words the mission's HUD uses too.
    for (size_t i = 0; i < weapons.size(); i++) {
        auto* label = weaponsimages[i] ? weaponsimages[i]->getComponent<engine::ui::Text>() : nullptr;
        std::string name = weapons[i] ? RifleName::of(&weapons[i]->gameObject()) : std::string();
        if (label && !name.empty()) label->text = name;
    }
}

bool WeaponSelection::valid(const char* operation) const {
    // An empty list is refused as well, since wrapping the index would leave no element to show.
    if (weapons.empty() || weaponsimages.size() != weapons.size()) {
        engine::log::error("WeaponSelection on ", gameObject().name(), ": ", operation,
                           " needs one picture per rifle (", weapons.size(), " rifles, ",
                           weaponsimages.size(), " pictures)");
        return false;
    }
    return true;
}

void WeaponSelection::update() {
    if (engine::Input::getKeyDown("n")) StartBuyHint();
    if (engine::Input::getKeyDown("right")) OnClick_RightBtn();
    if (engine::Input::getKeyDown("left")) OnClick_LeftBtn();
}

void WeaponSelection::OnClick_RightBtn() {
    if (!valid("stepping right")) return;
    index++;
    engine::log::info("index ", index);
    if (currentWeapon) previousWeapon = currentWeapon;
    // Hides the old picture before the index wraps. With 8 rifles, stepping from 7 makes index 8,
    // hides picture 7 and then goes to 0; after the wrap, index - 1 would be -1 and picture 7
    // would stay up.
    if (index - 1 >= 0 && index - 1 < int(weaponsimages.size())) show(weaponsimages[index - 1], false);
    show(buyBtn, true);
    if (index > int(weapons.size()) - 1) index = 0;
    Checking();
    showCurrentRifle();
}

void WeaponSelection::OnClick_LeftBtn() {
    if (!valid("stepping left")) return;
    index--;
    engine::log::info("index ", index);
    if (currentWeapon) previousWeapon = currentWeapon;
    if (index + 1 >= 0 && index + 1 < int(weaponsimages.size())) show(weaponsimages[index + 1], false);
    // Stepping left from 0 gives -1, which becomes 7 with 8 rifles; picture 0 was hidden just
    // before.
    if (index < 0) index = int(weapons.size()) - 1;
    Checking();
    showCurrentRifle();
}

void WeaponSelection::showCurrentRifle() {
    currentWeapon = weapons[index];
    // Hide first, then show: with a single rifle previous and current are the same object, and the
    // reverse order would leave it hidden.
    if (previousWeapon) previousWeapon->gameObject().setActive(false);
    if (currentWeapon) currentWeapon->gameObject().setActive(true);
    CheckWeaponLockStatus(currentWeapon);
    if (weaponDetails && currentWeapon) weaponDetails->sprite = currentWeapon->detailSprite;
}

void WeaponSelection::Checking() {
    if (index < 0 || index >= int(weaponsimages.size())) return;
    // Ownership is looked up by list position, so the rifles must stand in weapons at the index
    // equal to their itemID. Otherwise the start and buy buttons would describe a different rifle
    // from the one on show.
    bool have = owned(index);
    show(startButton, have);
    show(buyBtn, !have);
    show(weaponsimages[index], true);
}

void WeaponSelection::CheckWeaponLockStatus(ItemRef weaponObject) {
    // Without a rifle the price and lock display stays as it was.
    if (!weaponObject) return;
    // Depends on isLocked being current, so markUnlocked() has to run before this after a
    // purchase.
    if (weaponObject->isLocked) {
        if (priceImg) {
            priceImg->gameObject().setActive(true);
            priceImg->sprite = weaponObject->priceSprite;
        }
        // The price itself, beside its coin tag, so the player sees what the rifle costs.
        if (priceTxt) priceTxt->text = std::to_string(weaponObject->unlockPrice);
        show(LockUIImg, true);
    } else {
        if (priceImg) {
            priceImg->gameObject().setActive(false);
            priceImg->sprite.clear();
        }
        show(LockUIImg, false);
        engine::log::info("true3");
    }
}

void WeaponSelection::UnlockItem() {
    if (!currentWeapon || !currentWeapon->isLocked) return;
    // Tries again in case no controller was found in awake().
    if (!mmc) mmc.find();
    if (progress::coins() < currentWeapon->unlockPrice) {
        mmc.show("notEnoughCoinsPanel", true);
        // The rifle stand is hidden while the panel is up; CloseNotEnoughCoins() reverses both
        // changes.
        mmc.show("weaponmodelHolder", false);
        return;
    }
    // This saves the purchase that Checking() reads below, so on failure the method leaves before
    // touching the lock or the display.
    if (!progress::buyWithCoins(progress::playerWeapon(currentWeapon->itemID), currentWeapon->unlockPrice)) {
        engine::log::error("store: rifle ", currentWeapon->itemID,
                           " could not be bought; coins and rifle left as they were");
        return;
    }
    currentWeapon->markUnlocked();
    currentWeapon->priceSprite.clear();
    mmc.call("UpdateCoinsText");
    // The bought rifle shows as owned at once: start button, no lock, no price.
    Checking();
    CheckWeaponLockStatus(currentWeapon);
}

void WeaponSelection::StartBuyHint() {
    startSequence("NavigateToBuayableWeapon", NavigateToBuayableWeapon());
}

engine::Task WeaponSelection::NavigateToBuayableWeapon() {
    // Takes two ordinary steps to the right, 0.8 seconds of real time apart, without testing what
    // can be bought: from index 1 it ends at 3. Being real time, the pause also passes while the
    // game's time is stopped.
    OnClick_RightBtn();
    co_await engine::wait_realtime(0.8);
    OnClick_RightBtn();
}

void WeaponSelection::CloseNotEnoughCoins() {
    // Uses the controller link already held and does not search for one; without it, both calls
    // just log.
    mmc.show("notEnoughCoinsPanel", false);
    mmc.show("weaponmodelHolder", true);
}

ENGINE_REGISTER(WeaponSelection)
void WeaponSelection::describe(engine::Describe<WeaponSelection>& d) {
    d.field("weaponModelContainer", &WeaponSelection::weaponModelContainer)
        .field("weapons", &WeaponSelection::weapons)
        .field("weaponsimages", &WeaponSelection::weaponsimages)
        .field("previousWeapon", &WeaponSelection::previousWeapon)
        .field("currentWeapon", &WeaponSelection::currentWeapon)
        .field("index", &WeaponSelection::index)
        .field("priceImg", &WeaponSelection::priceImg)
        .field("priceTxt", &WeaponSelection::priceTxt)
        .field("buyBtn", &WeaponSelection::buyBtn)
        .field("LockUIImg", &WeaponSelection::LockUIImg)
        .field("weaponDetails", &WeaponSelection::weaponDetails)
        .field("startButton", &WeaponSelection::startButton)
        .method("OnClick_RightBtn", &WeaponSelection::OnClick_RightBtn)
        .method("OnClick_LeftBtn", &WeaponSelection::OnClick_LeftBtn)
        .method("Checking", &WeaponSelection::Checking)
        .method("CheckWeaponLockStatus", &WeaponSelection::CheckWeaponLockStatus)
        .method("UnlockItem", &WeaponSelection::UnlockItem)
        .method("StartBuyHint", &WeaponSelection::StartBuyHint)
        .method("NavigateToBuayableWeapon", &WeaponSelection::NavigateToBuayableWeapon)
        .method("CloseNotEnoughCoins", &WeaponSelection::CloseNotEnoughCoins);
}

}  // namespace game
