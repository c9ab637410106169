// The front end played as a person plays it, through the driver on the real binary from a
// fresh data folder: the splash, the main menu, Play, the level selection, mission 1 won,
// Next, and the menu entered again straight on the level selection, where mission 2 starts
// through the weapon store. Only taps, keys, aim and fire; reads of the state to check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/play.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using e2e::Game;
using e2e::json;

namespace {

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshTestFolder("longshot-frontend"); }
    void TearDown() override { fs::remove_all(dir); }

    static json active(Game& g, const std::string& path) {
        return g.get(path, "GameObject", "activeInHierarchy");
    }
    static void waitActive(Game& g, const std::string& path, bool on, double timeout) {
        json r = g.send({{"cmd", "wait_until"},
                         {"path", path},
                         {"component", "GameObject"},
                         {"field", "activeInHierarchy"},
                         {"equals", on},
                         {"timeout", timeout}});
        ASSERT_EQ(r["ok"], true) << path << ": " << r.dump();
    }
    // A transition is over once the fade overlay has cleared.
    static void waitForTheFade(Game& g) {
        waitActive(g, "Splash Layer/Fade", false, 6);
        ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));  // the buttons pop in
    }
    static void tap(Game& g, const std::string& path) {
        json r = g.send({{"cmd", "tap"}, {"path", path}});
        ASSERT_EQ(r["ok"], true) << r.dump();
    }
    static void waitForMission(Game& g, int enemies) {
        json r = g.send({{"cmd", "wait_until"},
                         {"path", "GameManager"},
                         {"component", "GameManager"},
                         {"field", "EnemiesTotal"},
                         {"equals", enemies},
                         {"timeout", 8}});
        ASSERT_EQ(r["ok"], true) << r.dump();
    }

    fs::path dir;
};

TEST_F(FrontEnd, SplashMenuMissionOneNextAndBackOntoTheLevelSelection) {
    Game g(dir, {"--headless"});
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));

    // The full splash covers the menu for six seconds.
    EXPECT_EQ(active(g, "Splash Layer/Splash"), true);
    json covered = g.send({{"cmd", "tap"}, {"path", "MainMenuPanel/Play"}});
    EXPECT_EQ(covered["ok"], false) << "the splash is in front of the menu";
    EXPECT_EQ(active(g, "Consent"), false);
    waitActive(g, "Splash Layer/Splash", false, 8);
    EXPECT_NEAR(g.send({{"cmd", "time"}})["time"].get<double>(), 6.0, 0.1);
    EXPECT_EQ(active(g, "Consent"), true) << "the consent object follows the splash";
    // The first run asks about ads with the game's clock stopped; the player says no.
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 1}}));
    EXPECT_EQ(active(g, "Consent/Dialog"), true);
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0);
    waitActive(g, "Splash Layer/Fade", false, 6);  // the fade runs on in real time
    tap(g, "Consent/Dialog/Window/No");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 1}}));
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0);
    EXPECT_EQ(g.get("MainMenu", "MainMenuController", "isSecondLoad"), true);
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", "MainMenuPanel/Coins/Amount"}})["value"], "0");
    waitForTheFade(g);

    // Play: fade, loading screen, level selection.
    tap(g, "MainMenuPanel/Play");
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1.5}}));
    EXPECT_EQ(active(g, "Splash Layer/LoadingScreen"), true);
    EXPECT_EQ(active(g, "MainMenuPanel"), false);
    waitActive(g, "LevelSelection", true, 3);
    EXPECT_EQ(active(g, "Splash Layer/LoadingScreen"), false);
    waitForTheFade(g);
    EXPECT_EQ(g.get("LevelSelection/Grid/Level1", "Button", "interactable"), true);
    EXPECT_EQ(active(g, "LevelSelection/Grid/Level1/Lock"), false);
    EXPECT_EQ(g.get("LevelSelection/Grid/Level2", "Button", "interactable"), false);
    EXPECT_EQ(active(g, "LevelSelection/Grid/Level2/Lock"), true);
    EXPECT_EQ(g.send({{"cmd", "tap"}, {"path", "LevelSelection/Grid/Level2"}})["ok"], false) << "locked";

    // Mission 1 starts without the weapon store.
    tap(g, "LevelSelection/Grid/Level1");
    waitForMission(g, 3);
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 1);
    EXPECT_EQ(g.get("LevelContainer", "LevelContainer", "currentLevel"), 1);
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"],
              json::parse(R"([["LevelProgression","Started","Level1"]])"));

    e2e::closeTheObjective(g);
    EXPECT_EQ(e2e::shootTheCounted(g), 3);
    waitActive(g, "UIController/LevelCompletePanel", true, 12);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "LevelsUnlocked"}})["value"], 2);

    // Next: straight on to mission 2.
    tap(g, "UIController/LevelCompletePanel/Items/Buttons/Next");
    waitForMission(g, 4);
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 2);

    // Back to the menu from the pause screen: it opens on the level selection, no splash.
    e2e::closeTheObjective(g);
    tap(g, "UIController/InGameUI/Pause");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    tap(g, "UIController/PausePanel/Window/Menu");
    waitActive(g, "LevelSelection", true, 3);
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 0);
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0) << "the menu runs again after the frozen pause";
    EXPECT_EQ(active(g, "MainMenuPanel"), false);
    EXPECT_EQ(g.get("MainMenu", "MainMenuController", "DirectLS"), false);
    EXPECT_EQ(g.get("Splash Layer/Splash", "Image", "enabled"), false) << "the splash picture is off";
    EXPECT_EQ(active(g, "Consent"), false) << "no consent on the direct entry";
    waitForTheFade(g);
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", "LevelSelection/Header/Coins/Amount"}})["value"], "1000");
    EXPECT_EQ(g.get("LevelSelection/Grid/Level2", "Button", "interactable"), true);
    EXPECT_EQ(g.get("LevelSelection/Grid/Level3", "Button", "interactable"), false);

    // Mission 2 goes through the weapon store.
    tap(g, "LevelSelection/Grid/Level2");
    waitActive(g, "WeaponStore", true, 3);
    EXPECT_EQ(active(g, "MenuCamera/WeaponModelHolder"), true);
    waitForTheFade(g);
    tap(g, "WeaponStore/StartMission");
    waitForMission(g, 4);
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 2);
    EXPECT_EQ(g.get("LevelContainer", "LevelContainer", "currentLevel"), 2);
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"].back(),
              json::parse(R"(["LevelProgression","Started","Level2"])"));

    // The mission's menu button: the short splash, then the main menu.
    e2e::closeTheObjective(g);
    tap(g, "UIController/InGameUI/Pause");
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    tap(g, "UIController/PausePanel/Window/Menu");
    waitActive(g, "Splash Layer/Splash", true, 3);
    double shown = g.send({{"cmd", "time"}})["time"].get<double>();
    waitActive(g, "Splash Layer/Splash", false, 3);
    EXPECT_NEAR(g.send({{"cmd", "time"}})["time"].get<double>() - shown, 1.0, 0.1) << "the short splash";
    EXPECT_EQ(active(g, "MainMenuPanel"), true);
    EXPECT_EQ(active(g, "LevelSelection"), false);
    waitForTheFade(g);
    tap(g, "MainMenuPanel/Play");
    waitActive(g, "LevelSelection", true, 4);
}

// K in the menu writes "Screenshot" + N + ".png" at four times the screen size into the data
// folder; a number whose file is there already is skipped, and the next number is kept.
TEST_F(FrontEnd, TheKKeySavesNumberedScreenshotsAndSkipsTakenNumbers) {
    fs::create_directories(dir);
    std::ofstream(dir / "Screenshot1.png") << "an older picture";
    {
        Game g(dir, {"--offscreen", "--screen", "320x180"});
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
        for (int press = 0; press < 2; press++) {
            ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "k"}, {"action", "press"}}));
            ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
        }
        EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "Screenshot"}})["value"], 4);
        ASSERT_TRUE(g.ok({{"cmd", "quit"}}));
        EXPECT_EQ(g.wait(), 0);
    }
    std::ifstream old(dir / "Screenshot1.png");
    std::string kept((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(kept, "an older picture");
    for (const char* name : {"Screenshot2.png", "Screenshot3.png"}) {
        std::ifstream png(dir / name, std::ios::binary);
        ASSERT_TRUE(png) << name;
        unsigned char header[24] = {};
        png.read(reinterpret_cast<char*>(header), sizeof header);
        auto be32 = [&](int at) {
            return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
        };
        EXPECT_EQ(be32(16), 1280) << name;
        EXPECT_EQ(be32(20), 720) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "Screenshot4.png"));
}

}  // namespace
