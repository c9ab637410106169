/*
 * Switches the weapon in hand: update turns presses in the player's action record into a list
 * index, selectWeapon starts the timed sequence, and SelectWeapon lowers and hides the old object
 * before it shows the new one. canSelect decides what may be chosen, from the list bounds and the
 * has-weapon flag. currentWeapon moves on between the lowering and the raising, so an interrupted
 * switch knows which object to put back at rest. Poses are computed from a stored rest position,
 * so repeated switches do not add up to a drift.
 */
#include "platform/fps/weapon_holder.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/input_actions.h"
#include "platform/fps/rifle_controls.h"
#include "platform/fps/weapon_item.h"

namespace platform::fps {

using engine::GameObject;

GameObject* WeaponHolder::weaponObject(int index) const {
    if (index < 0 || index >= int(weaponOrder.size())) return nullptr;
    return weaponOrder[index].get();
}

// Null for a bad index, an empty entry or an object without a WeaponItem; hasWeapon then reads
// that as not carried.
WeaponItem* WeaponHolder::item(int index) const {
    GameObject* go = weaponObject(index);
    return go ? go->getComponent<WeaponItem>() : nullptr;
}

bool WeaponHolder::hasWeapon(int index) const {
    WeaponItem* w = item(index);
    return w && w->haveWeapon;
}

// Only the flag changes here: a weapon in hand whose flag is cleared stays in hand until another
// selection.
void WeaponHolder::setHasWeapon(int index, bool have) {
    WeaponItem* w = item(index);
    if (!w) {
        engine::log::error("WeaponHolder: no weapon at list entry ", index, " on ", gameObject().name());
        return;
    }
    w->haveWeapon = have;
}

// maxWeapons is an inclusive index: the default 8 admits entries 0 to 8, provided the list is that
// long.
bool WeaponHolder::canSelect(int index) const {
    return index >= 0 && index <= maxWeapons && index < int(weaponOrder.size()) && hasWeapon(index);
}

// Tries up to n indices in the given direction. With n = 9 and weapon 8 in hand, +1 gives 9 % 9 =
// 0, so the search goes on from the first entry.
int WeaponHolder::nextCarried(int direction) const {
    int n = std::min(int(weaponOrder.size()), maxWeapons + 1);
    if (n <= 0) return -1;
    // With nothing in hand the first step must land on an end of the list: -1 + 1 = 0 forwards,
    // and 0 - 1 = -1, wrapped to n - 1, backwards.
    int from = currentWeapon < 0 ? (direction > 0 ? -1 : 0) : currentWeapon;
    for (int k = 1; k <= n; k++) {
        // The remainder of a negative number is negative in C++, hence the added n: for -1 and n =
        // 9, -1 + 9 = 8.
        int i = ((from + direction * k) % n + n) % n;
        if (i != currentWeapon && canSelect(i)) return i;
    }
    return -1;
}

glm::vec3 WeaponHolder::restPosition(int index) {
    if (index < 0 || index >= int(weaponOrder.size())) return glm::vec3(0.f);
    if (rest_.size() < weaponOrder.size()) {
        rest_.resize(weaponOrder.size());
        restKnown_.resize(weaponOrder.size(), false);
    }
    // Read once, on first use. Reading again during a switch would take a lowered pose for the
    // rest pose, and the weapon would sink further with each switch.
    if (!restKnown_[index]) {
        if (GameObject* go = weaponObject(index)) rest_[index] = go->transform().localPosition();
        restKnown_[index] = true;
    }
    return rest_[index];
}

void WeaponHolder::placeLowered(int index, float amount) {
    GameObject* go = weaponObject(index);
    if (!go) return;
    glm::vec3 rest = restPosition(index);
    go->transform().setLocalPosition(rest -
                                     glm::vec3(0.f, lowerDistance * std::clamp(amount, 0.f, 1.f), 0.f));
}

void WeaponHolder::putAway(int index) {
    GameObject* go = weaponObject(index);
    if (!go) return;
    // Back to rest before hiding, so that the object is not still lowered when it is next shown.
    placeLowered(index, 0.f);
    if (auto* w = go->getComponent<WeaponItem>(); w && w->rifle()) w->rifle()->SetActive(false);
    go->setActive(false);
}

void WeaponHolder::takeOut(int index) {
    GameObject* go = weaponObject(index);
    if (!go) return;
    go->setActive(true);
    // A rifle puts itself in its lowered pose and raises itself; other weapons are raised
    // by the switch sequence.
    if (auto* w = go->getComponent<WeaponItem>(); w && w->rifle()) w->rifle()->SetActive(true);
}

engine::Task WeaponHolder::SelectWeapon(int index, bool offhandThrow, bool endOffhand) {
    // An off-hand throw ignores the index passed in; with empty hands this gives -1, which is
    // refused below.
    if (offhandThrow) index = currentWeapon;
    if (!canSelect(index)) {
        if (index >= 0 && index < int(weaponOrder.size()) && index <= maxWeapons)
            engine::log::info("WeaponHolder: weapon ", index, " is not carried");
        else
            engine::log::error("WeaponHolder: no selectable weapon at list entry ", index, " (list of ",
                               weaponOrder.size(), ", maximum ", maxWeapons, ")");
        co_return;
    }
    if (index == currentWeapon && !offhandThrow && !endOffhand) {
        switching = false;
        co_return;
    }
    switching = true;
    const float half = std::max(0.f, switchTime * 0.5f);
    int old = currentWeapon;
    // Each half takes switchTime / 2, so 0.25 s by default; after 0.125 s the weapon is half
    // lowered. A zero time skips both loops and swaps at once.
    if (old >= 0 && !endOffhand) {
        for (float t = 0.f; t < half;) {
            co_await engine::next_frame();
            t += engine::Time::deltaTime();
            placeLowered(old, half > 0.f ? t / half : 1.f);
        }
    }
    if (old >= 0) putAway(old);
    // Only the weapon in hand is ever shown.
    for (int i = 0; i < int(weaponOrder.size()); i++)
        if (i != index && weaponObject(i) && weaponObject(i)->activeSelf()) putAway(i);
    // There is no wait between hiding the old weapon and this point, so the swap is complete
    // within one frame.
    currentWeapon = index;
    takeOut(index);
    bool selfRaised = item(index) && item(index)->rifle();
    // Nothing was in hand (a scene's first weapon): the rifle is simply there from the first
    // frame instead of rising out of view.
    if (old < 0 && selfRaised) item(index)->rifle()->settleInHand();
    if (!selfRaised) {
        placeLowered(index, 1.f);
        for (float t = 0.f; t < half;) {
            co_await engine::next_frame();
            t += engine::Time::deltaTime();
            placeLowered(index, half > 0.f ? 1.f - t / half : 0.f);
        }
        placeLowered(index, 0.f);
    }
    // A rifle raises itself, so for rifles this is reached in the same frame as the swap, without
    // waiting for that raise.
    switching = false;
}

void WeaponHolder::selectWeapon(int index, bool offhandThrow, bool endOffhand) {
    if (!gameObject().activeInHierarchy()) return;
    if (runningSequences("SelectWeapon") > 0) {
        stopSequence("SelectWeapon");
        // The weapon that was being lowered or raised goes back to its rest pose.
        if (currentWeapon >= 0) placeLowered(currentWeapon, 0.f);
        switching = false;
    }
    // The name must match the one checked and stopped above, or a second switch would run beside
    // the first.
    startSequence("SelectWeapon", SelectWeapon(index, offhandThrow, endOffhand));
}

void WeaponHolder::start() {
    player_ = gameObject().getComponentInParent<FirstPersonPlayer>();
    // Entries that an earlier selection already read keep their stored pose.
    for (int i = 0; i < int(weaponOrder.size()); i++) restPosition(i);
    // The scene's own start may already have chosen a weapon (the mission's weapon set-up).
    if (currentWeapon >= 0 || switching) return;
    int first = canSelect(firstWeapon) ? firstWeapon : canSelect(backupWeapon) ? backupWeapon : -1;
    // Neither preferred weapon can be taken: search from index 0 upwards. If that finds nothing
    // too, the whole list is put away and currentWeapon stays -1.
    if (first < 0) {
        currentWeapon = -1;
        first = nextCarried(1);
    }
    for (int i = 0; i < int(weaponOrder.size()); i++)
        if (i != first && weaponObject(i)) putAway(i);
    if (first >= 0) {
        currentWeapon = first;
        takeOut(first);
        if (auto* w = item(first); w && w->rifle()) w->rifle()->settleInHand();
    }
}

void WeaponHolder::update() {
    if (!player_ || !player_->controlsEnabled()) return;
    const InputActions* a = player_->actions();
    if (!a) return;
    int wanted = -1;
    if (a->selectNextPress)
        wanted = nextCarried(1);
    else if (a->selectPrevPress)
        wanted = nextCarried(-1);
    else
        for (int slot = 0; slot <= 9; slot++)
            if (a->selectWeapPress(slot)) {
                // A slot number is a list index. The first pressed slot ends the search even when
                // it can't be selected, and the check here keeps such a press from being logged as
                // a refused selection.
                if (canSelect(slot)) wanted = slot;
                break;
            }
    if (wanted >= 0 && wanted != currentWeapon) selectWeapon(wanted);
}

ENGINE_REGISTER(WeaponHolder)
void WeaponHolder::describe(engine::Describe<WeaponHolder>& d) {
    d.field("weaponOrder", &WeaponHolder::weaponOrder)
        .field("firstWeapon", &WeaponHolder::firstWeapon)
        .field("maxWeapons", &WeaponHolder::maxWeapons)
        .field("backupWeapon", &WeaponHolder::backupWeapon)
        .field("switchTime", &WeaponHolder::switchTime)
        .field("lowerDistance", &WeaponHolder::lowerDistance)
        .field("currentWeapon", &WeaponHolder::currentWeapon)
        .field("switching", &WeaponHolder::switching)
        .method("SelectWeapon", &WeaponHolder::SelectWeapon)
        .method("selectWeapon", &WeaponHolder::selectWeapon)
        .method("hasWeapon", &WeaponHolder::hasWeapon)
        .method("setHasWeapon", &WeaponHolder::setHasWeapon);
}

}  // namespace platform::fps
