// The HUD's answer to the player's shots, played through the driver on the real binary: the
// hip crosshair with the scope down, the hit markers for a round in the body and in the head,
// and the crosshair gone while the scope is up and while the kill camera runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/mission_player.h"
#include "e2e/play.h"
#include "support/game_process.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using Game = testsupport::GameProcess;

class ShotFeedback : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshTestFolder("longshot-feedback"); }
    void TearDown() override { fs::remove_all(dir); }

    static bool crosshair(Game& g) { return g.get("UIController", "HitFeedback", "crosshairShown") == true; }
    static bool waitForMarker(Game& g, int kind) {
        return g.ok({{"cmd", "wait_until"},
                     {"path", "UIController"},
                     {"component", "HitFeedback"},
                     {"field", "marker"},
                     {"equals", kind},
                     {"timeout", 1}});
    }

    fs::path dir;
};

TEST_F(ShotFeedback, MarkersTellABodyHitFromAHeadShotAndTheCrosshairGivesWayToTheScope) {
    Game g(dir, {"--headless", "--level", "1"});
    testsupport::MissionPlayer player(g);
    player.closeTheObjective();
    const std::string soldier = "Soldier";
    // He takes more than two rounds here, so both shots land on a living man.
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", soldier},
                      {"component", "SoldierDamage"},
                      {"field", "hitPoints"},
                      {"value", 2000}}));
    EXPECT_TRUE(crosshair(g)) << "the hip crosshair is up with the scope down";
    EXPECT_EQ(g.get("UIController", "HitFeedback", "marker"), 0);

    player.waitForTheRifle();
    ASSERT_TRUE(player.aimAt(soldier + "/Model/Hips/Spine1/Chest"));
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
    EXPECT_TRUE(waitForMarker(g, 1)) << "a round in the body shows the white marker";
    EXPECT_EQ(g.get("UIController/InGameUI/Feedback/HitMarker", "GameObject", "active"), true);
    EXPECT_EQ(g.get("UIController/InGameUI/Feedback/HeadMarker", "GameObject", "active"), false);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_EQ(g.get("UIController", "HitFeedback", "marker"), 0) << "and it goes";

    // Through the scope the reticle is the aim, and the hip mark goes as the rifle starts up
    // (the scope itself is still half a second away).
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
    EXPECT_EQ(g.get(player.rifle(), "Gun", "Zooming"), false) << "the scope is still on its way up";
    EXPECT_FALSE(crosshair(g)) << "no hip crosshair while the scope is raised";
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_FALSE(crosshair(g));
    EXPECT_EQ(g.get("UIController/InGameUI/Feedback/Crosshair", "GameObject", "active"), false);
    player.waitForTheRifle();
    ASSERT_TRUE(player.aimAt(soldier + "/Model/Hips/Spine1/Head"));
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
    EXPECT_TRUE(waitForMarker(g, 2)) << "a head shot shows its own marker";
    EXPECT_EQ(g.get("UIController/InGameUI/Feedback/HeadMarker", "GameObject", "active"), true);
    EXPECT_EQ(g.get("UIController/InGameUI/Feedback/HitMarker", "GameObject", "active"), false);
    EXPECT_EQ(g.get("Player", "FirstPersonPlayer", "strikesLanded"), 2);

    // The kill camera shows the fall with nothing over it, the crosshair included.
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_TRUE(crosshair(g)) << "back with the scope down";
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", soldier},
                      {"component", "SoldierDamage"},
                      {"field", "hitPoints"},
                      {"value", 10}}));
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", soldier},
                      {"component", "SoldierDamage"},
                      {"field", "sloMoDeathChance"},
                      {"value", 1}}));
    player.waitForTheRifle();
    ASSERT_TRUE(player.aimAt(soldier + "/Model/Hips/Spine1/Chest"));
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
    ASSERT_TRUE(g.ok({{"cmd", "wait_until"},
                      {"path", soldier},
                      {"component", "EnemyScript"},
                      {"field", "isAlive"},
                      {"equals", false},
                      {"timeout", 2}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
    ASSERT_LT(g.send({{"cmd", "time"}})["time_scale"].get<double>(), 1.0) << "in the kill camera";
    EXPECT_FALSE(crosshair(g));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_EQ(g.get("Player", "FirstPersonPlayer", "lastStrikeKilled"), true);
}

}  // namespace
