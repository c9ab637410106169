// The weapon store played as a person plays it, through the driver on the real binary: mission
// 1 won with 1000 coins already saved, back to the menu, the store opened from the level
// selection, a rifle turned with a drag, the cheapest locked rifle bought by tapping, mission 2
// started, and the bought rifle taken in hand with the switch button and fired.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/play.h"

namespace fs = std::filesystem;
using e2e::Game;
using e2e::json;

namespace {

// Plays one unbroken run from a won mission through the store into the next mission, checking
// saved values, visible panels and weapon state along the way. The fixture gives the run its own
// folder, and its static helpers wrap driver commands so that a refused one fails with the path
// and the driver's reply. Each stage starts from what the one before it left behind: the coins won
// pay for the rifle, and the saved purchase decides what the player carries. Actions are therefore
// followed by a wait or by stepped frames before their result is read.
class Store : public ::testing::Test {
protected:
    // The process id keeps runs that overlap apart. Ids get reused, so a folder left by an earlier
    // run is cleared first; remove_all on a missing path does nothing.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("longshot-store-" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    // The Game is local to the test body, so its destructor has already run when the folder goes,
    // even after a failed ASSERT.
    void TearDown() override { fs::remove_all(dir); }

    // Returns void because gtest's ASSERT macros need it. A failed one leaves only this helper,
    // and the test body carries on with its next line.
    static void waitFor(Game& g, const std::string& path, const std::string& component,
                        const std::string& field, const json& value, double timeout) {
        json r = g.send({{"cmd", "wait_until"},
                         {"path", path},
                         {"component", component},
                         {"field", field},
                         {"equals", value},
                         {"timeout", timeout}});
        ASSERT_EQ(r["ok"], true) << path << " " << field << ": " << r.dump();
    }
    static void waitActive(Game& g, const std::string& path, bool on, double timeout) {
        waitFor(g, path, "GameObject", "activeInHierarchy", on, timeout);
    }
    // Checks only that the driver took the tap; what the tap causes shows later, so callers step
    // or wait before reading it.
    static void tap(Game& g, const std::string& path) {
        json r = g.send({{"cmd", "tap"}, {"path", path}});
        ASSERT_EQ(r["ok"], true) << path << ": " << r.dump();
    }
    // Call after a scene or panel change: the fade has to be gone before the two seconds for the
    // buttons are counted.
    static void settle(Game& g) {
        waitActive(g, "Splash Layer/Fade", false, 8);
        ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));  // the buttons pop in
    }
    // Throws if the reply's value is not a string, which ends the test as a failure.
    static std::string text(Game& g, const std::string& path) {
        return g.send({{"cmd", "text"}, {"path", path}})["value"].get<std::string>();
    }
    // Hands back raw json, so callers compare it directly with a number.
    static json pref(Game& g, const std::string& key) {
        return g.send({{"cmd", "prefs"}, {"key", key}})["value"];
    }

    fs::path dir;
};

// A prefix: the tests append an index from 0 to 7. Store indexes and PlayerWeapon keys count from
// 0, while the player's weapon entries count from 1, so StoreRifle3 is entry 4 and Rifle4 in the
// mission.
constexpr const char* Rifles = "MenuCamera/WeaponModelHolder/StoreRifles/StoreRifle";
constexpr const char* Holder = "Player";

TEST_F(Store, WinBuyTheCheapestRifleAndFireItInTheNextMission) {
    Game g(dir, {"--headless", "--level", "1"});
    // Saved before the mission is won, so the reward has to add to it: 1000 + 1000 gives the 2000
    // checked below.
    ASSERT_TRUE(g.ok({{"cmd", "set_prefs"}, {"key", "TotalCoins"}, {"value", 1000}}));
    ASSERT_TRUE(g.ok({{"cmd", "set_prefs"}, {"key", "showConsent"}, {"value", 1}}));  // answered before

    // Mission 1 won: 1000 more coins.
    e2e::closeTheObjective(g);
    EXPECT_EQ(e2e::shootTheCounted(g), 3);
    waitActive(g, "UIController/LevelCompletePanel", true, 12);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(pref(g, "TotalCoins"), 2000);
    tap(g, "UIController/LevelCompletePanel/Items/Buttons/Menu");
    ASSERT_TRUE(g.ok({{"cmd", "wait_until"},
                      {"path", "MainMenu"},
                      {"component", "MainMenuController"},
                      {"field", "enabled"},
                      {"equals", true},
                      {"timeout", 10}}));
    waitActive(g, "Splash Layer/Splash", false, 10);
    settle(g);
    tap(g, "MainMenuPanel/Play");
    waitActive(g, "LevelSelection", true, 4);
    settle(g);

    // The store, on the first starting rifle.
    tap(g, "LevelSelection/Grid/Level2");
    waitActive(g, "WeaponStore", true, 3);
    settle(g);
    EXPECT_EQ(text(g, "WeaponStore/Header/Coins/Amount"), "2000");
    EXPECT_EQ(pref(g, "PlayerWeapon0"), 1);
    EXPECT_EQ(pref(g, "PlayerWeapon1"), 1);
    EXPECT_EQ(g.get(std::string(Rifles) + "0", "GameObject", "activeInHierarchy"), true);
    EXPECT_EQ(g.get("WeaponStore/StartMission", "GameObject", "activeInHierarchy"), true);
    EXPECT_EQ(g.get("WeaponStore/Viewer/Locked", "GameObject", "activeInHierarchy"), false);
    EXPECT_EQ(text(g, "WeaponStore/Details/Stats/Row0/Value"), "100") << "rifle 1's round";

    // A drag across the stand turns the rifle; it slows to rest after the finger lifts.
    std::string model = std::string(Rifles) + "0";
    double before = g.get(model, "Transform", "eulerAngles")[1].get<double>();
    ASSERT_TRUE(g.ok({{"cmd", "touch"}, {"id", 0}, {"phase", "began"}, {"x", 300}, {"y", 330}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 1}}));
    // Ten moves of 20 carry the finger from x 300 to 500, with a frame after each so the game sees
    // a moving finger and not one jump. The finger lifts at the last position.
    for (int i = 1; i <= 10; i++) {
        ASSERT_TRUE(g.ok({{"cmd", "touch"}, {"id", 0}, {"phase", "moved"}, {"x", 300 + 20 * i}, {"y", 330}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 1}}));
    }
    ASSERT_TRUE(g.ok({{"cmd", "touch"}, {"id", 0}, {"phase", "ended"}, {"x", 500}, {"y", 330}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 3}}));
    double after = g.get(model, "Transform", "eulerAngles")[1].get<double>();
    EXPECT_GT(std::abs(after - before), 5.0) << "the rifle turned with the drag";
    EXPECT_EQ(g.get(model, "DragRotateSlowDown", "isDragging"), false);

    // The cheapest locked rifle is the fourth: 1500 coins.
    std::vector<int> prices;
    for (int n = 0; n < 8; n++)
        prices.push_back(
            g.get(std::string(Rifles) + std::to_string(n), "PurchaseableItemObject", "unlockPrice"));
    // Indexes 0 and 1 are already owned, so the search starts at 2. On equal prices the lower
    // index stays.
    int cheapest = 2;
    for (int n = 2; n < 8; n++)
        if (prices[n] < prices[cheapest]) cheapest = n;
    // Fatal checks, because the steps below name index 3 outright and count on 2000 - 1500 leaving
    // 500.
    ASSERT_EQ(cheapest, 3);
    ASSERT_EQ(prices[3], 1500);
    // Three taps lead from index 0 to index 3.
    for (int n = 0; n < cheapest; n++) tap(g, "WeaponStore/Viewer/Right");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 30}}));
    EXPECT_EQ(g.get(std::string(Rifles) + "3", "GameObject", "activeInHierarchy"), true);
    EXPECT_EQ(g.get(std::string(Rifles) + "0", "GameObject", "activeInHierarchy"), false);
    EXPECT_EQ(g.get("WeaponStore/Viewer/Locked", "GameObject", "activeInHierarchy"), true);
    EXPECT_EQ(text(g, "WeaponStore/Viewer/PriceTag/Amount"), "1500");
    EXPECT_EQ(g.get("WeaponStore/StartMission", "GameObject", "activeInHierarchy"), false);
    EXPECT_EQ(text(g, "WeaponStore/Details/Stats/Row3/Value"), "10 ROUNDS") << "rifle 4's magazine";
    tap(g, "WeaponStore/Details/Buy");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(pref(g, "TotalCoins"), 500);
    EXPECT_EQ(pref(g, "PlayerWeapon3"), 1);
    EXPECT_EQ(text(g, "WeaponStore/Header/Coins/Amount"), "500");
    EXPECT_EQ(g.get("WeaponStore/Viewer/Locked", "GameObject", "activeInHierarchy"), false);
    EXPECT_EQ(g.get("WeaponStore/Details/Buy", "GameObject", "activeInHierarchy"), false);

    // The next rifle costs more than is left: the not-enough-coins window, then back.
    tap(g, "WeaponStore/Viewer/Right");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    // Index 3 was the cheapest of the locked rifles at 1500, so this one costs at least that,
    // against 500 coins left.
    tap(g, "WeaponStore/Details/Buy");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get("WeaponStore/NotEnoughCoins", "GameObject", "activeInHierarchy"), true);
    EXPECT_EQ(g.get("MenuCamera/WeaponModelHolder", "GameObject", "activeInHierarchy"), false);
    EXPECT_EQ(pref(g, "TotalCoins"), 500);
    tap(g, "WeaponStore/NotEnoughCoins/Window/Ok");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get("MenuCamera/WeaponModelHolder", "GameObject", "activeInHierarchy"), true);
    // Back to the rifle just bought: the start button is hidden while a locked one is on show.
    tap(g, "WeaponStore/Viewer/Left");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));

    // Mission 2 with the bought rifle: entries 1 and 2 are the starting rifles, 4 the new one.
    tap(g, "WeaponStore/StartMission");
    // Mission 1 counted 3 enemies, so a total of 4 shows that the next mission has loaded.
    ASSERT_TRUE(g.ok({{"cmd", "wait_until"},
                      {"path", "GameManager"},
                      {"component", "GameManager"},
                      {"field", "EnemiesTotal"},
                      {"equals", 4},
                      {"timeout", 10}}));
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 2);
    e2e::closeTheObjective(g);
    // Mission 2's field notes come next; the on-screen controls return once they are read.
    waitActive(g, "UIController/HintPanel", true, 3);
    tap(g, "UIController/HintPanel/Close");
    waitActive(g, "Player/TouchControls", true, 3);
    EXPECT_EQ(g.get(Holder, "WeaponHolder", "currentWeapon"), 2);
    auto carried = [&](int entry) {
        return g.send({{"cmd", "call"},
                       {"path", Holder},
                       {"component", "WeaponHolder"},
                       {"method", "hasWeapon"},
                       {"args", {entry}}})["value"];
    };
    EXPECT_EQ(text(g, "Player/TouchControls/RifleInHand"), "RANGER");
    EXPECT_EQ(carried(4), true) << "the bought rifle reaches the player";
    // Entry 3 is store index 2, which was never bought.
    EXPECT_EQ(carried(3), false);
    EXPECT_EQ(carried(7), false) << "rifle 7 is not given away";

    tap(g, "Player/TouchControls/SwitchWeapon");
    // One press goes from entry 2 to 4, passing over 3, which is not carried. The switch must also
    // finish before the rifle is checked and fired.
    waitFor(g, Holder, "WeaponHolder", "currentWeapon", 4, 3);
    waitFor(g, Holder, "WeaponHolder", "switching", false, 3);
    EXPECT_EQ(text(g, "Player/TouchControls/RifleInHand"), "MARKSMAN SA")
        << "the HUD names the rifle in hand";
    std::string rifle = "Player/CameraRig/MainCamera/WeaponCamera/GunView/Rifle4";
    EXPECT_EQ(g.get(rifle, "GameObject", "activeInHierarchy"), true);
    waitFor(g, rifle, "Gun", "AmmoIn", 1, 3);
    // Read before the shot, so the check compares against this rifle's own count and needs no
    // fixed magazine size.
    int clip = g.get(rifle, "Gun", "Clip");
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 40}}));
    EXPECT_LT(g.get(rifle, "Gun", "Clip").get<int>(), clip) << "the bought rifle fires";
}

}  // namespace
