// A first launch and the next day, played through the driver on the real binary: the consent
// question after the splash with the clock stopped, Yes, the daily gift that opens after it,
// day 1 claimed into the coin counter, a day later the badge and day 2, and the back key's
// quit dialog. Only taps, keys and the driver's clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/play.h"

namespace fs = std::filesystem;
using e2e::Game;
using e2e::json;

namespace {

const std::string kPanel = "MainMenuPanel/DailyReward/DailyPanel";

json active(Game& g, const std::string& path) {
    return g.get(path, "GameObject", "activeInHierarchy");
}
void waitActive(Game& g, const std::string& path, bool on, double timeout) {
    json r = g.send({{"cmd", "wait_until"},
                     {"path", path},
                     {"component", "GameObject"},
                     {"field", "activeInHierarchy"},
                     {"equals", on},
                     {"timeout", timeout}});
    ASSERT_EQ(r["ok"], true) << path << ": " << r.dump();
}
void tap(Game& g, const std::string& path) {
    json r = g.send({{"cmd", "tap"}, {"path", path}});
    ASSERT_EQ(r["ok"], true) << r.dump();
}
json coins(Game& g) {
    return g.send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"];
}

TEST(DailyAndConsent, AFirstLaunchThenTheNextDay) {
    fs::path dir = fs::temp_directory_path() / ("longshot-daily-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Game g(dir, {"--headless", "--clock", "2026-12-22T10:00:00"});

    waitActive(g, "Splash Layer/Splash", false, 8);
    waitActive(g, "Consent/Dialog", true, 1);
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0) << "the clock stands still while asked";
    waitActive(g, "Splash Layer/Fade", false, 6);
    tap(g, "Consent/Dialog/Window/Yes");
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "setConsent"}})["value"], 1);

    // The gift opens two seconds after the first Yes, day 1 ready.
    waitActive(g, kPanel, true, 3);
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 5}}));
    EXPECT_EQ(g.get(kPanel + "/Window/Days/Day1", "Button", "interactable"), true);
    EXPECT_EQ(g.get(kPanel + "/Window/Days/Day2", "Button", "interactable"), false);
    tap(g, kPanel + "/Window/Claim");
    EXPECT_EQ(coins(g), 100);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", kPanel + "/Window/Balance/Amount"}})["value"], "100");
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", "MainMenuPanel/Coins/Amount"}})["value"], "100");
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", kPanel + "/Window/NextGift/Time"}})["value"], "23:59:58");
    tap(g, kPanel + "/Window/Close");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(active(g, "MainMenuPanel/DailyReward/DailyButton/Badge"), false);

    // A day later the badge calls, and day 2 pays.
    ASSERT_TRUE(g.ok({{"cmd", "clock"}, {"advance", 86400}}));
    waitActive(g, "MainMenuPanel/DailyReward/DailyButton/Badge", true, 2);
    tap(g, "MainMenuPanel/DailyReward/DailyButton");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 5}}));
    EXPECT_EQ(g.get(kPanel + "/Window/Days/Day2", "Button", "interactable"), true);
    tap(g, kPanel + "/Window/Days/Day2");
    EXPECT_EQ(coins(g), 250);
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "M_Day"}})["value"], 2);
    tap(g, kPanel + "/Window/Close");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));

    // The back key asks to leave; Yes quits.
    ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "escape"}, {"action", "press"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    g.send({{"cmd", "tap"}, {"path", "ExitDialog/ExitPanel/Window/Yes"}});
    g.send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(g.wait(), 0) << "the game ends with status 0";
    fs::remove_all(dir);
}

}  // namespace

namespace {

// The one-time buy hint on the first store visit with enough coins: the hand points at the
// buy button, which a tap reaches through the hint's shade.
TEST(BuyHint, TheFirstRifleIsBoughtThroughTheHint) {
    fs::path dir = fs::temp_directory_path() / ("longshot-buyhint-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Game g(dir, {"--headless"});
    for (auto [key, value] : {std::pair{"showConsent", 1}, {"TotalCoins", 4000}, {"LevelsUnlocked", 2}})
        ASSERT_TRUE(g.ok({{"cmd", "set_prefs"}, {"key", key}, {"value", value}}));
    waitActive(g, "Splash Layer/Splash", false, 8);
    waitActive(g, "Splash Layer/Fade", false, 6);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    tap(g, "MainMenuPanel/Play");
    waitActive(g, "LevelSelection", true, 5);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    tap(g, "LevelSelection/Grid/Level2");
    waitActive(g, "SideScreens/BuyHintPanel", true, 3);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(active(g, "WeaponStore/StartMission"), false);
    EXPECT_EQ(g.get("WeaponStore/Viewer/Right", "Button", "interactable"), false);
    tap(g, "WeaponStore/Details/Buy");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "BuyHint"}})["value"], 1);
    EXPECT_LT(coins(g).get<int>(), 4000);
    EXPECT_EQ(active(g, "SideScreens/BuyHintPanel"), false);
    EXPECT_EQ(active(g, "WeaponStore/StartMission"), true);
    fs::remove_all(dir);
}

}  // namespace
