// The whole campaign through the automation driver on the real binary: every mission is won
// by aiming at and firing on its counted soldiers only, and a mission with its own way to
// fail (a timer, townspeople in the line of fire) fails that way. One test case per mission,
// so CTest plays them side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/mission_player.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using Game = testsupport::GameProcess;
using Player = testsupport::MissionPlayer;

// Missions whose objective is finished by a scripted event after the last kill: the player
// walks to the radio beside the post.
const std::set<int> kEndsAtTheRadio = {12};
const std::set<int> kCivilians = {6, 12, 15};

class Campaign : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        for (char& c : name)
            if (c == '/') c = '-';
        dir = fs::temp_directory_path() / ("longshot-campaign-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> counted(Game& g) {
        std::vector<std::string> out;
        json paths = g.send({{"cmd", "objects"}, {"component", "EnemyScript"}})["paths"];
        for (auto& p : paths)
            if (g.get(p, "EnemyScript", "incrementEnemiesKilled") == true) out.push_back(p);
        return out;
    }
    json waitActive(Game& g, const std::string& path, double timeout) {
        return g.send({{"cmd", "wait_until"},
                       {"path", path},
                       {"component", "GameObject"},
                       {"field", "active"},
                       {"equals", true},
                       {"timeout", timeout}});
    }

    fs::path dir;
};

TEST_P(Campaign, WonByAimAndFireOnTheCountedSoldiers) {
    const int level = GetParam();
    Game g(dir, {"--headless", "--level", std::to_string(level)});
    Player player(g);
    player.closeTheObjective();
    const int total = g.get("GameManager", "GameManager", "EnemiesTotal");
    EXPECT_EQ(g.get("UIController/InGameUI/Objective", "Text", "text"),
              "Enemies Killed : 0/" + std::to_string(total));

    auto soldiers = counted(g);
    ASSERT_EQ(int(soldiers.size()), total);
    for (auto& s : soldiers) EXPECT_TRUE(player.shoot(s)) << s << " still stands";
    EXPECT_EQ(g.get("GameManager", "GameManager", "EnemiesKilled"), total);
    EXPECT_EQ(g.get("Player", "FirstPersonPlayer", "dead"), false);

    if (kEndsAtTheRadio.count(level)) {
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
        EXPECT_TRUE(player.active("Radio")) << "the last kill brings the radio up";
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 300}}));
        EXPECT_FALSE(player.active("UIController/LevelCompletePanel")) << "the kills alone do not end it";
        ASSERT_EQ(g.send({{"cmd", "aim"}, {"path", "Radio/Set"}})["ok"], true);
        ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "w"}, {"action", "down"}}));
        json reached = waitActive(g, "UIController/LevelCompletePanel", 10);
        ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "w"}, {"action", "up"}}));
        ASSERT_EQ(reached["ok"], true) << "walking to the radio ends the mission: " << reached.dump();
    }
    for (int i = 0; i < 60 && !player.active("UIController/LevelCompletePanel"); i++) {
        player.dismissTheTutorial();
        ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 0.25}}));
    }
    ASSERT_TRUE(player.active("UIController/LevelCompletePanel")) << "the completion screen shows";
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 1000);
    if (level < 15) {
        EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "LevelsUnlocked"}})["value"], level + 1);
    }
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"].back(),
              json::array({"LevelProgression", "Completed", "Level" + std::to_string(level)}));

    // On to the next mission, or after the last one back to the menu.
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 3}}));
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/LevelCompletePanel/Items/Buttons/Next"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 3}}));
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], level == 15 ? 0 : level + 1);
}

// The missions with a way to fail of their own: a timer or townspeople in the line of fire.
class CampaignFailures : public Campaign {};

TEST_P(CampaignFailures, FailsByItsOwnRule) {
    const int level = GetParam();
    Game g(dir, {"--headless", "--level", std::to_string(level)});
    Player player(g);
    player.closeTheObjective();
    if (kCivilians.count(level)) {
        // A round into a townsman: the mission is lost.
        std::string civilian;
        json paths = g.send({{"cmd", "objects"}, {"component", "Enemy"}})["paths"];
        for (auto& p : paths) civilian = p;
        ASSERT_FALSE(civilian.empty());
        for (int shot = 0; shot < 4 && g.get(civilian, "EnemyScript", "isAlive") == true; shot++) {
            player.waitForTheRifle();
            player.aimAt(civilian + "/Model/Hips/Spine1/Chest");
            ASSERT_TRUE(player.aimAt(civilian + "/Model/Hips/Spine1/Chest"));
            ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
            ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 40}}));
        }
        json failed = waitActive(g, "UIController/LevelFailedPanel", 6);
        ASSERT_EQ(failed["ok"], true) << failed.dump();
        EXPECT_EQ(g.get(civilian, "EnemyScript", "isAlive"), false);
    } else {
        // QA shortens the clock: the rule is the same at three seconds as at three minutes.
        ASSERT_TRUE(g.get("UIController", "UIController", "allowTimer") == true);
        ASSERT_TRUE(g.ok({{"cmd", "set"},
                          {"path", "UIController"},
                          {"component", "UIController"},
                          {"field", "clockTime"},
                          {"value", 3}}));
        json failed = waitActive(g, "UIController/LevelFailedPanel", 6);
        ASSERT_EQ(failed["ok"], true) << failed.dump();
        EXPECT_EQ(g.send({{"cmd", "text"}, {"path", "UIController/InGameUI/LevelTime"}})["value"], "00:00");
    }
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "LevelsUnlocked"}})["absent"], true);
    EXPECT_EQ(g.send({{"cmd", "analytics"}})["events"].back(),
              json::array({"LevelProgression", "Failed", "Level" + std::to_string(level)}));
}

std::string missionName(const ::testing::TestParamInfo<int>& info) {
    return "Mission" + std::to_string(info.param);
}
INSTANTIATE_TEST_SUITE_P(Missions, Campaign, ::testing::Range(1, 16), missionName);
INSTANTIATE_TEST_SUITE_P(Missions, CampaignFailures, ::testing::Values(3, 6, 7, 10, 12, 13, 14, 15),
                         missionName);

// A miss that lands beside a soldier sends him hunting, and a player who stays in the open
// after it takes fire.
TEST(CampaignThreat, AMissNearASoldierBringsFireOnThePlayer) {
    fs::path dir = fs::temp_directory_path() / ("longshot-campaign-threat-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        Game g(dir, {"--headless", "--level", "4"});
        Player player(g);
        player.closeTheObjective();
        const std::string target = "Soldier";
        EXPECT_EQ(g.get(target, "SoldierAI", "huntPlayer"), false);
        player.waitForTheRifle();
        // Two metres to his side, at his boots.
        ASSERT_TRUE(player.aimAt(target, {2.0, 0.1, 0.0}));
        ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 30}}));
        EXPECT_EQ(g.get(target, "SoldierAI", "huntPlayer"), true) << "the round landed beside him";
        EXPECT_EQ(g.get(target, "EnemyScript", "isAlive"), true);
        EXPECT_GE(g.get("SoldierAlerts", "SoldierAlerts", "nearMisses").get<int>(), 1);
        ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 20}}));
        EXPECT_GT(g.get(target, "SoldierAI", "shotsFired").get<int>(), 0);
        EXPECT_LT(g.get("Player", "FirstPersonPlayer", "hitPoints").get<double>(), 100.0)
            << "standing in the open after a miss costs health";
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// The smoke-filled factory is played with the custom heat sight: its button on the HUD
// switches the mode on the player's camera and off again.
TEST(CampaignSights, TheCustomHeatSightIsSwitchedFromTheHud) {
    fs::path dir = fs::temp_directory_path() / ("longshot-campaign-sights-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        Game g(dir, {"--headless", "--level", "9"});
        Player player(g);
        player.closeTheObjective();
        const std::string button = "UIController/InGameUI/VisionToggles/CustomHeat";
        const std::string camera = "Player/CameraRig/MainCamera";
        ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", button}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
        EXPECT_EQ(g.get(button, "Toggle", "isOn"), true);
        EXPECT_EQ(g.get(camera, "CustomHeat", "enabled"), true);
        ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", button}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
        EXPECT_EQ(g.get(camera, "CustomHeat", "enabled"), false);
    }
    fs::remove_all(dir);
}

}  // namespace
