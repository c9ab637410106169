// Whole missions played through the automation driver on the real binary, as QA scripts
// drive it: only what a player does (taps, aim, the fire button) and reads of the state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/play.h"
#include "support/game_process.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using Game = testsupport::GameProcess;

// Each test gets its own data folder and starts the game on it as a local of the test body. The
// game object is therefore gone before TearDown deletes the folder. The exact coin, unlock and
// event checks depend on the folder holding nothing from an earlier run.
class MissionRun : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshTestFolder("longshot-missions"); }
    void TearDown() override { fs::remove_all(dir); }

    void closeTheObjective(Game& g) { e2e::closeTheObjective(g); }
    // Returns nothing, so a soldier who survives does not show here; the caller has to check
    // EnemiesKilled afterwards.
    void shoot(Game& g, const std::string& soldier) { e2e::shoot(g, soldier); }

    fs::path dir;
};

// Follows one win through its traces in turn: the HUD text, the kill counter, the completion
// screen, the stored prefs, the analytics list and its file, and then the step to mission 2. The
// order matters, because Next loads a new scene and adds another event.
TEST_F(MissionRun, MissionOnePlayedToTheCompletionScreen) {
    Game g(dir, {"--headless", "--level", "1"});
    closeTheObjective(g);
    EXPECT_EQ(g.get("UIController/InGameUI/Objective", "Text", "text"), "Enemies Killed : 0/3");
    EXPECT_EQ(e2e::shootTheCounted(g), 3);
    EXPECT_EQ(g.get("GameManager", "GameManager", "EnemiesKilled"), 3);
    // The panel comes up some time after the last kill, so the test waits on its active flag with
    // a limit instead of stepping a fixed number of frames.
    json shown = g.send({{"cmd", "wait_until"},
                         {"path", "UIController/LevelCompletePanel"},
                         {"component", "GameObject"},
                         {"field", "active"},
                         {"equals", true},
                         {"timeout", 12}});
    ASSERT_EQ(shown["ok"], true) << shown.dump();
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(
        g.send({{"cmd", "text"}, {"path", "UIController/LevelCompletePanel/Items/Reward/CoinText"}})["value"],
        "+1000");
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 1000);
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "LevelsUnlocked"}})["value"], 2);
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0);
    json events = g.send({{"cmd", "analytics"}})["events"];
    // The whole list is compared, so an extra or repeated event fails too. There is no Started
    // entry because the mission was launched with --level; the front end test sees one when it
    // enters from the level selection.
    EXPECT_EQ(events, json::parse(R"([["LevelProgression","Completed","Level1"]])"));

    // The file is read while the game is still running, so the event has to be on disk by now and
    // not only when the game quits.
    std::ifstream file(dir / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    json j = json::parse(line);
    // Only these three fields are picked out, so other keys in the line would not upset the
    // comparison.
    EXPECT_EQ(json::array({j["event"], j["parameter"], j["value"]}),
              json::parse(R"(["LevelProgression","Completed","Level1"])"));

    // On to mission 2.
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/LevelCompletePanel/Items/Buttons/Next"}}));
    // Mission 1 counts 3 soldiers and mission 2 counts 4, so the value 4 cannot be met by the
    // scene being left. That makes it a sign that the new mission is loaded.
    json next = g.send({{"cmd", "wait_until"},
                        {"path", "GameManager"},
                        {"component", "GameManager"},
                        {"field", "EnemiesTotal"},
                        {"equals", 4},
                        {"timeout", 5}});
    EXPECT_EQ(next["ok"], true) << next.dump();
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 2);
    // The completion screen left the time scale at 0; one frame runs in the new scene before the
    // scale is read again.
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 1}}));
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0) << "the new mission plays";
    // The list still holds the Completed event, so only the last entry is compared. Next carries
    // the mission that was left, Level1, not the one that begins.
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"].back(),
              json::parse(R"(["LevelProgression","Next","Level1"])"));
}

TEST_F(MissionRun, TheNightMissionFailsWhenItsTimeRunsOut) {
    Game g(dir, {"--headless", "--level", "3"});
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get("UIController", "UIController", "allowTimer"), true);
    // The clock holds while the opening objective is read, and runs once it is closed.
    closeTheObjective(g);
    // Only the 32 frames since the tap on its button have counted (the tap's own two and 30).
    EXPECT_NEAR(g.get("UIController", "UIController", "clockTime").get<double>(), 240.0 - 32.0 / 60.0, 0.01);
    // With these 30 frames 62 have counted, or 1.033 s, which leaves 238.967 s. The label shows
    // 03:58 because the fraction is dropped; rounding would give 03:59.
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 30}}));
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", "UIController/InGameUI/LevelTime"}})["value"], "03:58");
    // Shortens the wait from almost four minutes to three seconds; the limit of 5 below leaves two
    // to spare.
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", "UIController"},
                      {"component", "UIController"},
                      {"field", "clockTime"},
                      {"value", 3}}));
    json failed = g.send({{"cmd", "wait_until"},
                          {"path", "UIController/LevelFailedPanel"},
                          {"component", "GameObject"},
                          {"field", "active"},
                          {"equals", true},
                          {"timeout", 5}});
    ASSERT_EQ(failed["ok"], true) << failed.dump();
    EXPECT_EQ(g.send({{"cmd", "text"}, {"path", "UIController/InGameUI/LevelTime"}})["value"], "00:00");
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"],
              json::parse(R"([["LevelProgression","Failed","Level3"]])"));
    // Checks that the key was never stored, which is stricter than checking that it holds a low
    // number.
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "LevelsUnlocked"}})["absent"], true);
}

TEST_F(MissionRun, TheNightMissionEndsWithItsFlyByThenTheCompletionScreen) {
    Game g(dir, {"--headless", "--level", "3"});
    closeTheObjective(g);
    // Read before the fly-by so that it can be compared afterwards, without writing the mission's
    // own distance into the test.
    json viewDistance = g.get("Player/CameraRig/MainCamera", "Camera", "farClipPlane");
    json paths = g.send({{"cmd", "objects"}, {"component", "EnemyScript"}})["paths"];
    // Soldiers without this flag do not add to the kill count, so they are left alone and the
    // total must come to exactly 5.
    for (auto& p : paths)
        if (g.get(p, "EnemyScript", "incrementEnemiesKilled") == true) shoot(g, p);
    EXPECT_EQ(g.get("GameManager", "GameManager", "EnemiesKilled"), 5);
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get("EndCutscene", "GameObject", "active"), true) << "the last kill starts the fly-by";
    EXPECT_EQ(g.get("UIController", "UIController", "allowTimer"), false) << "the clock is held meanwhile";
    EXPECT_EQ(g.get("UIController/InGameUI", "GameObject", "active"), false);
    json shown = g.send({{"cmd", "wait_until"},
                         {"path", "UIController/LevelCompletePanel"},
                         {"component", "GameObject"},
                         {"field", "active"},
                         {"equals", true},
                         {"timeout", 8}});
    ASSERT_EQ(shown["ok"], true) << shown.dump();
    // Read once the completion panel is up, so an inactive camera here proves the order: fly-by
    // first, panel second.
    EXPECT_EQ(g.get("EndCutscene/CutsceneCamera", "GameObject", "active"), false)
        << "the fly-by finished first";
    EXPECT_EQ(g.get("Player/CameraRig/MainCamera", "Camera", "farClipPlane"), viewDistance)
        << "the player's view distance is back after the fly-by";
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"],
              json::parse(R"([["LevelProgression","Completed","Level3"]])"));
}

// Every mission's rifles hold the HUD's sight toggles, so closing the scope turns the
// night sight off again, whichever mission and rifle the player has.
TEST_F(MissionRun, ClosingTheScopeSwitchesTheNightSightOff) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("mission " + std::to_string(level));
        // A new game for each mission, ended with the loop's pass, so no toggle or scope state
        // carries over to the next one.
        Game g(dir, {"--headless", "--level", std::to_string(level)});
        closeTheObjective(g);
        const std::string toggle = "UIController/InGameUI/VisionToggles/NightVision";
        ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
        ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
        ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", toggle}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
        EXPECT_EQ(g.get(toggle, "Toggle", "isOn"), true);
        // The same button opens and closes the scope. The toggle itself is not tapped again, so
        // its change from on to off can only come from this press.
        ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
        ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
        EXPECT_EQ(g.get(toggle, "Toggle", "isOn"), false);
    }
}

// What a player meets in the first seconds of a mission: the objective panel takes its own
// tap (the scope under it stays down), a tap on an on-screen control acts as a finger does,
// and P, M and the gamepad's Start reach the pause window and the menu.
TEST_F(MissionRun, PanelsTakeTheirTapsAndOnScreenControlsAndKeysAct) {
    Game g(dir, {"--headless", "--level", "1"});
    const std::string scope = "Player/ScopeCanvas/ScopeOverlay";
    closeTheObjective(g);
    // The second gives a scope opened by mistake time to appear; checked at once, its absence
    // would prove little.
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_EQ(g.get(scope, "GameObject", "active"), false) << "the panel's button opened the scope under it";

    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "Player/TouchControls/Scope"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_EQ(g.get(scope, "GameObject", "active"), true) << "a tap on the scope button opens the scope";
    // Spent cases and flashes belong to the weapon view, which draws nothing through the scope.
    EXPECT_EQ(g.get("Player/CameraRig/MainCamera/WeaponCamera", "Camera", "enabled"), false);
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "Player/TouchControls/Scope"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_EQ(g.get(scope, "GameObject", "active"), false);

    ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "p"}, {"action", "press"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get("UIController/PausePanel", "GameObject", "active"), true);
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0);
    // This press arrives with the time scale at 0, so the pause key has to be handled while the
    // game's clock stands still.
    ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "p"}, {"action", "press"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get("UIController/PausePanel", "GameObject", "active"), false);
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0);

    ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "m"}, {"action", "press"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 0) << "M goes back to the main menu";
}

// The kill camera shows the round and the fall with nothing over it: the HUD and the scope
// overlay are away while it runs and back when play resumes.
TEST_F(MissionRun, TheKillCameraPutsTheHudAndTheScopeAway) {
    Game g(dir, {"--headless", "--level", "1"});
    closeTheObjective(g);
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    // The checks below need slow motion on this very kill, so the chance is raised to 1 before the
    // round is fired.
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", "Soldier"},
                      {"component", "SoldierDamage"},
                      {"field", "sloMoDeathChance"},
                      {"value", 1}}));
    ASSERT_TRUE(g.ok({{"cmd", "aim"}, {"path", "Soldier/Model/Hips/Spine1/Head"}}));
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
    // The round needs time to reach him, so the test waits for the death itself. Only one shot is
    // fired, so it has to kill.
    ASSERT_TRUE(g.ok({{"cmd", "wait_until"},
                      {"path", "Soldier"},
                      {"component", "EnemyScript"},
                      {"field", "isAlive"},
                      {"equals", false},
                      {"timeout", 2}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
    EXPECT_LT(g.send({{"cmd", "time"}})["time_scale"].get<double>(), 1.0) << "in slow motion";
    // The canvas component is read here, not the object's active flag: the HUD is hidden by
    // disabling its drawing.
    EXPECT_EQ(g.get("UIController", "Canvas", "enabled"), false);
    EXPECT_EQ(g.get("Player/ScopeCanvas", "Canvas", "enabled"), false);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0);
    EXPECT_EQ(g.get("UIController", "Canvas", "enabled"), true);
    EXPECT_EQ(g.get("Player/ScopeCanvas", "Canvas", "enabled"), true);
}

}  // namespace
