// The weapon store over the real world and the real saved-data store: stepping through the
// rifles, buying with coins, the buy-hint walk, the hand-over of owned rifles to the
// mission's weapon holder, and the model viewer's drag.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"
#include "progress/progress.h"
#include "store/assign_weapons_from_store.h"
#include "store/drag_rotate_slow_down.h"
#include "store/menu_link.h"
#include "store/purchaseable_item_object.h"
#include "store/weapon_selection.h"

namespace progress = game::progress;
using engine::GameObject;

// The menu as the store sees it: the not-enough-coins panel, the rifle stand and a counter.
class StoreTestMenu : public engine::Behaviour {
public:
    // The tests fill these references themselves; any of them that is shown or hidden later was
    // switched by the store.
    engine::Ref<GameObject> notEnoughCoinsPanel;
    engine::Ref<GameObject> weaponmodelHolder;
    engine::Ref<engine::ui::Text> coins;
    // Reads the saved balance instead of taking an amount, so it shows the new total when called
    // after the purchase is stored. An unset counter is skipped.
    void UpdateCoinsText() {
        if (coins) coins->text = std::to_string(progress::coins());
    }
    // The members are published under text names, which must match the ones the store asks its
    // menu for.
    static void describe(engine::Describe<StoreTestMenu>& d) {
        d.field("notEnoughCoinsPanel", &StoreTestMenu::notEnoughCoinsPanel)
            .field("weaponmodelHolder", &StoreTestMenu::weaponmodelHolder)
            .method("UpdateCoinsText", &StoreTestMenu::UpdateCoinsText);
    }
};
ENGINE_REGISTER(StoreTestMenu)

namespace {

// Most tests build a whole store screen with store(), move through it with the same click methods
// the buttons use, and then compare three things: the selection's own state, the objects shown,
// and the saved keys. The hand-over tests build an armedPlayer instead, and the drag tests feed
// pointer frames straight to the viewer. World, time scale and MenuLink's type name are shared by
// the process, so SetUp sets them and TearDown puts them back.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::log::clearHistory();
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        // Nothing hands the menu to the store directly, so the link is pointed at the test's menu
        // type by name.
        game::store::MenuLink::controllerType = "StoreTestMenu";
        char tmpl[] = "/tmp/longshot-store-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::open(dir));
    }
    void TearDown() override {
        engine::World::get().reset();
        // One test freezes time, and a scale left at 0 would carry over into whatever runs next.
        engine::Time::setTimeScale(1);
        game::store::MenuLink::controllerType = "MainMenuController";
        engine::Prefs::close();
        std::filesystem::remove_all(dir);
    }
    // Frames last a sixtieth of a second, so 45 of them are 0.75 s.
    void step(int frames = 1) { engine::World::get().step(frames, 1.0 / 60.0); }

    // A store screen of `count` rifles with itemIDs equal to their positions and a price of
    // `price` each, under a menu with its panel, stand and coin counter.
    struct Store {
        // These are plain pointers into the world and end with its next reset, so looping tests
        // build a new Store after each one.
        game::WeaponSelection* ws = nullptr;
        StoreTestMenu* menu = nullptr;
        std::vector<game::PurchaseableItemObject*> items;
        std::vector<GameObject*> pictures;
        GameObject* buy = nullptr;
        GameObject* startMission = nullptr;
        GameObject* lock = nullptr;
        engine::ui::Image* price = nullptr;
        engine::ui::Text* priceText = nullptr;
        engine::ui::Image* details = nullptr;
        // Looks at the models' active flags and not at ws->index, so a step that moved the index
        // but left the wrong model up is noticed. Gives -1 when no model is active.
        int shownModel() const {
            int shown = -1;
            for (size_t i = 0; i < items.size(); i++)
                if (items[i]->gameObject().activeSelf()) shown = shown < 0 ? int(i) : -2;
            return shown;
        }
    };
    // Needs at least one rifle, because item 0 becomes the current weapon. With stepOnce false no
    // frame runs, which leaves the screen just as it is at the moment of showing.
    Store store(int count, int price, bool stepOnce = true) {
        Store s;
        auto* menuObject = GameObject::create("Menu");
        s.menu = menuObject->addComponent<StoreTestMenu>();
        s.menu->notEnoughCoinsPanel = GameObject::create("NotEnoughCoins", menuObject);
        s.menu->notEnoughCoinsPanel->setActive(false);
        s.menu->weaponmodelHolder = GameObject::create("WeaponModelHolder", menuObject);
        s.menu->coins = GameObject::create("Coins", menuObject)->addComponent<engine::ui::Text>();
        auto* panel = GameObject::create("WSPanel");
        // Kept off while the parts are put together, so the selection is not activated with
        // references still missing.
        panel->setActive(false);
        s.ws = panel->addComponent<game::WeaponSelection>();
        for (int i = 0; i < count; i++) {
            auto* model = GameObject::create("Rifle" + std::to_string(i), s.menu->weaponmodelHolder.get());
            // Model 0, picture 0 and currentWeapon all start on the same rifle; stepping relies on
            // the three agreeing.
            model->setActive(i == 0);
            auto* item = model->addComponent<game::PurchaseableItemObject>();
            item->itemID = i;
            // The price applies from position 2 on: store(5, 3500) gives 0, 0, 3500, 3500, 3500.
            item->unlockPrice = i < 2 ? 0 : price;
            item->priceSprite = "Price" + std::to_string(i);
            item->detailSprite = "Details" + std::to_string(i);
            item->lockUIObject = GameObject::create("Lock", model);
            s.items.push_back(item);
            s.ws->weapons.push_back(item);
            auto* picture = GameObject::create("Picture" + std::to_string(i), panel);
            picture->setActive(i == 0);
            s.pictures.push_back(picture);
            s.ws->weaponsimages.push_back(picture);
        }
        s.ws->currentWeapon = s.items[0];
        s.buy = GameObject::create("Buy", panel);
        s.startMission = GameObject::create("Start", panel);
        s.lock = GameObject::create("LockMark", panel);
        s.price = GameObject::create("Price", panel)->addComponent<engine::ui::Image>();
        s.priceText =
            GameObject::create("PriceText", &s.price->gameObject())->addComponent<engine::ui::Text>();
        s.details = GameObject::create("Details", panel)->addComponent<engine::ui::Image>();
        s.ws->buyBtn = s.buy;
        s.ws->startButton = s.startMission;
        s.ws->LockUIImg = s.lock;
        s.ws->priceImg = s.price;
        s.ws->priceTxt = s.priceText;
        s.ws->weaponDetails = s.details;
        // Must come after the last reference is set, since activation is when the selection can
        // first use them.
        panel->setActive(true);
        if (stepOnce) step();
        return s;
    }
    // Steps from position 0 to `position` with the right button.
    void goTo(Store& s, int position) {
        while (s.ws->index != position) s.ws->OnClick_RightBtn();
    }
    std::string dir;
};

TEST_F(StoreTest, SteppingWrapsAtBothEndsAndShowsThatRifle) {
    struct Case {
        const char* name;
        int from;
        bool right;
        int to;
    } cases[] = {
        {"right from the last", 4, true, 0},
        {"left from the first", 0, false, 4},
        {"left from the second", 1, false, 0},
        {"right from the middle", 2, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::get().reset();
        Store s = store(5, 3500);
        // From position 0 this takes no step at all, so the first-rifle case starts from the
        // untouched screen.
        goTo(s, c.from);
        c.right ? s.ws->OnClick_RightBtn() : s.ws->OnClick_LeftBtn();
        EXPECT_EQ(s.ws->index, c.to);
        EXPECT_EQ(s.ws->currentWeapon.get(), s.items[c.to]);
        EXPECT_EQ(s.shownModel(), c.to) << "only that rifle's model is on the stand";
        EXPECT_TRUE(s.pictures[c.to]->activeSelf());
        EXPECT_FALSE(s.pictures[c.from]->activeSelf());
        EXPECT_EQ(s.details->sprite, "Details" + std::to_string(c.to));
        // The logged number is the one before wrapping: right from 4 logs 5 although the index
        // becomes 0, and left from 0 logs -1 although it becomes 4.
        EXPECT_TRUE(engine::log::contains("index " + std::to_string(c.right ? c.from + 1 : c.from - 1)));
    }
}

TEST_F(StoreTest, AFreshInstallOwnsTheTwoStartingRiflesOnly) {
    Store s = store(5, 3500);
    // No test code wrote these keys; bringing up the store screen stored the two starting rifles
    // as owned.
    EXPECT_EQ(progress::get(progress::playerWeapon(0)), 1);
    EXPECT_EQ(progress::get(progress::playerWeapon(1)), 1);
    // Each position is one right step from the one before, with 0 last, so the first rifle is
    // checked after wrapping round and not in its initial state.
    for (int position : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(position);
        goTo(s, position);
        bool starting = position < 2;
        EXPECT_EQ(s.startMission->activeSelf(), starting);
        EXPECT_EQ(s.buy->activeSelf(), !starting);
        EXPECT_EQ(s.lock->activeSelf(), !starting);
        EXPECT_EQ(s.price->gameObject().activeSelf(), !starting);
        EXPECT_EQ(s.items[position]->isLocked, !starting);
        if (!starting) {
            EXPECT_EQ(s.price->sprite, "Price" + std::to_string(position));
            EXPECT_EQ(s.priceText->text, "3500");
        }
    }
}

TEST_F(StoreTest, ABoughtRifleStaysUnlockedOnTheNextStart) {
    // Written before the screen is built, because the items take their lock state from the saved
    // keys as they start.
    progress::set(progress::playerWeapon(3), 1);
    // A stored 0 must count the same as a key that is absent.
    progress::set(progress::playerWeapon(2), 0);
    Store s = store(5, 3500);
    EXPECT_FALSE(s.items[3]->isLocked);
    EXPECT_FALSE(s.items[3]->lockUIObject->activeSelf());
    EXPECT_TRUE(s.items[2]->isLocked) << "rifle 2 is for sale, not free";
    goTo(s, 3);
    EXPECT_TRUE(s.startMission->activeSelf());
    EXPECT_FALSE(s.buy->activeSelf());
}

TEST_F(StoreTest, BuyingTakesThePriceOrShowsNotEnoughCoins) {
    struct Case {
        // 3000 is 500 short, 5000 leaves 1500, and 3500 is exactly the price, so a balance equal
        // to the price must be enough.
        int coins;
        bool bought;
        int left;
    } cases[] = {{3000, false, 3000}, {5000, true, 1500}, {3500, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        engine::World::get().reset();
        // Resetting the world does not touch the saved keys, so the rifle bought in the second
        // case would still be owned in the third.
        progress::set(progress::playerWeapon(2), 0);
        progress::set(progress::keys::TotalCoins, c.coins);
        Store s = store(5, 3500);
        goTo(s, 2);
        s.ws->UnlockItem();
        EXPECT_EQ(progress::coins(), c.left);
        EXPECT_EQ(progress::get(progress::playerWeapon(2)), c.bought ? 1 : 0);
        EXPECT_EQ(s.items[2]->isLocked, !c.bought);
        EXPECT_EQ(s.menu->notEnoughCoinsPanel->activeSelf(), !c.bought);
        // The stand and the panel are never up together here: a refusal swaps one for the other,
        // and closing the panel swaps them back.
        EXPECT_EQ(s.menu->weaponmodelHolder->activeSelf(), c.bought) << "the rifles make way for the panel";
        if (c.bought) {
            EXPECT_EQ(s.menu->coins->text, std::to_string(c.left)) << "the counters follow at once";
            EXPECT_TRUE(s.startMission->activeSelf()) << "the bought rifle shows as owned at once";
            EXPECT_FALSE(s.buy->activeSelf());
            EXPECT_FALSE(s.lock->activeSelf());
            EXPECT_FALSE(s.price->gameObject().activeSelf());
            s.ws->UnlockItem();
            EXPECT_EQ(progress::coins(), c.left) << "an owned rifle is not sold twice";
        } else {
            s.ws->CloseNotEnoughCoins();
            EXPECT_FALSE(s.menu->notEnoughCoinsPanel->activeSelf());
            EXPECT_TRUE(s.menu->weaponmodelHolder->activeSelf());
        }
    }
}

TEST_F(StoreTest, AStoreItemBuysItselfOnlyWhileLocked) {
    progress::set(progress::keys::TotalCoins, 2000);
    progress::set(progress::playerWeapon(1), 0);  // the starting rifles are unlocked whatever is stored
    Store s = store(4, 2000);
    EXPECT_FALSE(s.items[1]->isLocked);
    // Goes by the item's lock and not by the saved key, which still says 0 for this rifle.
    s.items[1]->UnlockItem();
    EXPECT_EQ(progress::coins(), 2000) << "an unlocked item costs nothing";
    // Rifle 3 is not the selected one, which is still 0; an item can be bought without stepping to
    // it.
    s.items[3]->UnlockItem();
    EXPECT_EQ(progress::coins(), 0) << "exactly the price leaves 0";
    EXPECT_FALSE(s.items[3]->isLocked);
    // The purchase clears the price picture's name as well as the lock, so the item has no price
    // left to show.
    EXPECT_TRUE(s.items[3]->priceSprite.empty());
    EXPECT_FALSE(s.items[3]->lockUIObject->activeSelf());
    // The balance is now 0 against a price of 2000, so the refusal leaves the lock and opens the
    // menu's panel.
    s.items[2]->UnlockItem();
    EXPECT_TRUE(s.items[2]->isLocked);
    EXPECT_TRUE(s.menu->notEnoughCoinsPanel->activeSelf());
}

TEST_F(StoreTest, TheBuyHintStartedAsThePanelFirstShowsSeesTheStartingRiflesOwned) {
    // Ownership of the starting rifles must be in place before the first frame; otherwise the hint
    // would show rifle 1 with a buy button.
    Store s = store(5, 3500, false);  // the menu's pop-in starts the hint in the showing frame
    s.ws->StartBuyHint();
    EXPECT_EQ(s.ws->index, 1);
    EXPECT_TRUE(s.startMission->activeSelf()) << "a fresh install owns rifle 1 already";
    EXPECT_FALSE(s.buy->activeSelf());
}

TEST_F(StoreTest, TheBuyHintWalksToTheFirstRifleForSaleInRealTime) {
    Store s = store(5, 3500);
    // Frozen after the screen's first frame; a wait counted in scaled time would now never end.
    engine::Time::setTimeScale(0);
    s.ws->StartBuyHint();
    EXPECT_EQ(s.ws->index, 1) << "the first step is at once";
    step(45);  // 0.75 s
    EXPECT_EQ(s.ws->index, 1);
    // Fifty frames in all are about 0.83 s, just past the 0.8 s wait.
    step(5);
    EXPECT_EQ(s.ws->index, 2) << "0.8 s of real time later, with the game frozen";
    EXPECT_TRUE(s.buy->activeSelf());
}

// A player with the knife and eight rifles, none carried, and the store's hand-over.
struct ArmedPlayer {
    GameObject* root = nullptr;
    platform::fps::WeaponHolder* holder = nullptr;
    // Entry numbers come out in ascending order, so the result compares directly with a list
    // written in that order. The bound takes in 8 because the knife is entry 0 and the rifles
    // follow it.
    std::vector<int> carried() const {
        std::vector<int> out;
        for (int i = 0; i <= 8; i++)
            if (holder->hasWeapon(i)) out.push_back(i);
        return out;
    }
};
// Returns the player inactive; the caller switches it on once the saved keys are set, and that
// starts the hand-over. Fewer entries make a weapon list that is too short for the later rifles.
ArmedPlayer armedPlayer(int entries = 9) {
    ArmedPlayer p;
    p.root = GameObject::create("Player");
    p.root->setActive(false);
    p.holder = p.root->addComponent<platform::fps::WeaponHolder>();
    for (int i = 0; i < entries; i++) {
        auto* w = GameObject::create("Weapon" + std::to_string(i), p.root);
        w->addComponent<platform::fps::WeaponItem>();
        // The position in weaponOrder is the entry number, so it has to be filled in the order of
        // i.
        p.holder->weaponOrder.push_back(w);
    }
    p.root->addComponent<game::AssignWeaponsFromStore>();
    return p;
}

TEST_F(StoreTest, EveryOwnedRifleReachesTheMissionPlayer) {
    struct Case {
        const char* name;
        // Owned numbers are store positions and carried numbers are list entries. Positions 2, 3,
        // 6 and 7 go one up, but 4 goes to 6 and 5 stays at 5, so the two rifles in the middle are
        // crossed. Positions 0 and 1 add nothing to the carried list.
        std::vector<int> owned;  // "PlayerWeapon" + N stored as 1
        std::vector<int> carried;
    } cases[] = {
        {"nothing bought", {0, 1}, {}},    {"rifle 3", {3}, {4}},
        {"rifle 4 without 5", {4}, {6}},   {"rifle 5 without 4", {5}, {5}},
        {"rifle 2 and 7", {2, 7}, {3, 8}}, {"all of them", {2, 3, 4, 5, 6, 7}, {3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::get().reset();
        engine::log::clearHistory();
        // The saved keys outlive the world's reset, so each case first clears what the one before
        // it owned.
        for (int n = 0; n <= 7; n++) progress::set(progress::playerWeapon(n), 0);
        for (int n : c.owned) progress::set(progress::playerWeapon(n), 1);
        ArmedPlayer p = armedPlayer();
        // No frame is stepped afterwards: activation alone must give the player the rifles.
        p.root->setActive(true);
        EXPECT_EQ(p.carried(), c.carried);
        EXPECT_TRUE(engine::log::contains("yahan aya gun"));
        // The message belongs to rifle 2, and the log was cleared for this case, so its absence
        // counts as much as its presence.
        bool rifle2 = std::find(c.owned.begin(), c.owned.end(), 2) != c.owned.end();
        EXPECT_EQ(engine::log::contains("shortgun"), rifle2);
    }
}

TEST_F(StoreTest, ABoughtRifleMissingFromTheWeaponListIsASceneError) {
    // Position 7 needs entry 8, which a list of 0 to 5 does not have, while position 3 needs entry
    // 4, which is there. The missing entry costs that one rifle and an error in the log; the other
    // still arrives.
    progress::set(progress::playerWeapon(7), 1);
    progress::set(progress::playerWeapon(3), 1);
    ArmedPlayer p = armedPlayer(6);  // entries 0 to 5 only
    p.root->setActive(true);
    EXPECT_TRUE(p.holder->hasWeapon(4));
    EXPECT_TRUE(engine::log::contains("has no entry 8 for the bought \"PlayerWeapon7\""));
}

using Pointer = game::DragRotateSlowDown::Pointer;
// The flags tell the phase: a press sets the first two, a held frame the second alone, a release
// the third alone.
Pointer press(glm::vec2 at) {
    return {true, true, false, at, {0, 0}};
}
// Position and movement are given separately because they serve different ends: the distance from
// the press decides whether a drag begins, and the frame's movement gives the speed.
Pointer hold(glm::vec2 at, glm::vec2 movement) {
    return {false, true, false, at, movement};
}
Pointer release(glm::vec2 at) {
    return {false, false, true, at, {0, 0}};
}
Pointer none() {
    return {};
}

// In degrees, and it may jump by 360 between frames, so readings are compared through turned.
float yaw(GameObject* go) {
    return go->transform().eulerAngles().y;
}
// The turn between two readings of the yaw, in -180..180.
float turned(float from, float to) {
    // Adding 540 keeps the remainder positive for readings less than a full turn apart. From 10 to
    // 350: 340 + 540 = 880, the remainder is 160, and less 180 that is -20, the short way round.
    float d = std::fmod(to - from + 540.f, 360.f) - 180.f;
    return d;
}

TEST_F(StoreTest, ADragStartsOnlyOnAMostlySidewaysMove) {
    // The first row moves about 209 pixels in all but 60 sideways, so height does not count
    // towards the 70-pixel limit; 71 is just past it, and -75 shows that direction does not
    // matter.
    struct Case {
        const char* name;
        glm::vec2 move;
        bool drags;
    } cases[] = {
        {"60 sideways, 200 up", {60, 200}, false},
        {"71 sideways", {71, 0}, true},
        {"75 to the left", {-75, 10}, true},
        {"no move", {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::create("Model");
        auto* viewer = go->addComponent<game::DragRotateSlowDown>();
        glm::vec2 start{400, 300};
        viewer->step(press(start), 0.02f);
        // The finger moves in tenths of the way: in the 71-pixel row the ninth frame is at 63.9
        // and the tenth at 71, so the drag starts on the last one.
        for (int i = 1; i <= 10; i++) viewer->step(hold(start + c.move * (i / 10.f), c.move * 0.01f), 0.02f);
        EXPECT_EQ(viewer->isDragging, c.drags);
        if (!c.drags) {
            EXPECT_EQ(viewer->mouseSpeed, glm::vec3(0.f));
        }
    }
}

TEST_F(StoreTest, AReleasedSpinSlowsByTheDecayEachFrame) {
    auto* go = GameObject::create("Model");
    auto* viewer = go->addComponent<game::DragRotateSlowDown>();
    const float dt = 0.02f;
    viewer->step(press({100, 100}), dt);
    viewer->step(hold({200, 100}, {10, 0}), dt);  // past 70 pixels: dragging
    ASSERT_TRUE(viewer->isDragging);
    viewer->step(hold({220, 100}, {2, 0}), dt);  // the last drag frame reads "Mouse X" = 2
    float before = yaw(go);
    viewer->step(release({220, 100}), dt);
    float first = turned(before, yaw(go));
    // Ten degrees for each unit of the last frame's movement of 2, opposite in sign, less one
    // decay: -20 × 0.98. The slowing therefore begins in the release frame itself, and the earlier
    // movement of 10 leaves no trace.
    EXPECT_NEAR(first, -19.6f, 1e-3);
    float last = first;
    for (int frame = 0; frame < 5; frame++) {
        before = yaw(go);
        viewer->step(none(), dt);
        float now = turned(before, yaw(go));
        EXPECT_NEAR(now, last * 0.98f, 1e-3) << "frame " << frame;
        // Each turn is measured against the one before it: -19.6, then -19.208, then about -18.82.
        last = now;
    }
}

TEST_F(StoreTest, AFingerLostMidDragSpinsOnFromTheSmoothedSpeed) {
    auto* go = GameObject::create("Model");
    auto* viewer = go->addComponent<game::DragRotateSlowDown>();
    viewer->step(press({100, 100}), 0.02f);
    viewer->step(hold({200, 100}, {4, 0}), 0.02f);
    // Copied before the next step, which may change the viewer's own value.
    glm::vec3 smoothed = viewer->avgSpeed;
    EXPECT_NEAR(smoothed.x, -4.f * 0.1f, 1e-5) << "a tenth of the way per 0.02 s frame";
    // Neither held nor released, yet it must end the drag. The spin starts from the average, -0.4,
    // and not from the last frame's -4, so after one decay it is -0.392.
    viewer->step(none(), 0.02f);  // no release reported
    EXPECT_FALSE(viewer->isDragging);
    EXPECT_NEAR(viewer->mouseSpeed.x, smoothed.x * 0.98f, 1e-5);
}

}  // namespace
