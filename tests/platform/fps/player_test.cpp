// The player: damage and the death routine, movement on the character controller, look.
#include "fps_fixture.h"

namespace fpstest {
namespace {

using PlayerTest = FpsTest;

// Death is a routine over time: hit points reach zero at once, the eye sinks, and the hook fires
// between 1.3 and 1.7 s after the fatal hit.
TEST_F(PlayerTest, DeathSinksTheViewThenCallsTheHookOnceAndNeverDiesAgain) {
    ground();
    Player p = player({0, 0, 0});
    step(2);
    p.fp->ApplyDamage(60);
    EXPECT_FLOAT_EQ(p.fp->hitPoints, 40);
    EXPECT_FALSE(p.fp->dead);
    p.fp->ApplyDamage(50);
    EXPECT_FLOAT_EQ(p.fp->hitPoints, 0) << "hit points never go below the empty bar";
    EXPECT_TRUE(p.fp->dead);

    // The hook comes at the end of the sinking view, not at the fatal hit.
    seconds(1.3);
    EXPECT_EQ(p.recorder->deaths, 0);
    // A hit during the fall must not restart the routine; if it did, the hook would be pushed back
    // past the next 0.4 s.
    p.fp->ApplyDamage(30);
    seconds(0.4);
    EXPECT_EQ(p.recorder->deaths, 1);
    EXPECT_NEAR(p.fp->cameraRig->transform().localPosition().y, p.fp->deathEyeHeight, 0.01f);

    p.fp->ApplyDamage(100);
    seconds(3);
    EXPECT_EQ(p.recorder->deaths, 1);
    EXPECT_FLOAT_EQ(p.fp->hitPoints, 0);
}

TEST_F(PlayerTest, ControlsStopOnceDead) {
    ground();
    Player p = player({0, 0, 0});
    // Lets the player settle on the ground before walking is timed.
    step(10);
    p.input->moveY = 1;
    seconds(1);
    float walked = p.root->transform().position().z;
    // One second at full walking speed covers walkSpeed units; the slack leaves room for getting
    // up to speed.
    EXPECT_NEAR(walked, p.fp->walkSpeed, 0.4f);
    p.fp->ApplyDamage(100);
    // Both controls stay held after death, moveY from before and lookX from here, so any leftover
    // handling of input would show as movement or turning.
    p.input->lookX = 20;
    float yaw = p.root->transform().eulerAngles().y;
    seconds(1);
    EXPECT_NEAR(p.root->transform().position().z, walked, 0.05f);
    EXPECT_NEAR(p.root->transform().eulerAngles().y, yaw, 1e-3f);
}

TEST_F(PlayerTest, WalksSprintsJumpsAndIsStoppedByWalls) {
    ground();
    box("Wall", {0, 1.5f, 6}, {10, 3, 1});
    Player p = player({0, 0, 0});
    step(10);
    ASSERT_TRUE(p.fp->grounded());

    p.input->sprintHold = true;
    p.input->moveY = 1;
    step(30);
    // Thirty frames are half a second, hence half the sprint speed.
    EXPECT_NEAR(p.root->transform().position().z, p.fp->sprintSpeed * 0.5f, 0.5f);
    seconds(2);
    // The wall's near face is at 6 - 0.5 = 5.5, and the capsule's radius of 0.35 keeps the root
    // further back still.
    EXPECT_LT(p.root->transform().position().z, 5.5f - 0.3f) << "the wall stops the player";

    p.input->moveY = 0;
    p.input->sprintHold = false;
    p.input->jumpPress = true;
    step(1);
    // Nobody else clears the press while devices are off, and a held one could jump again on
    // landing and spoil the measured height.
    p.input->jumpPress = false;
    float top = 0;
    for (int i = 0; i < 60; i++) {
        step(1);
        top = std::max(top, p.root->transform().position().y);
    }
    // Peak of a free jump, v squared over 2g. Sampling once per frame can miss the very top, which
    // the tolerance covers.
    float expected = p.fp->jumpSpeed * p.fp->jumpSpeed / (2 * p.fp->gravity);
    EXPECT_NEAR(top, expected, 0.2f);
    EXPECT_NEAR(p.root->transform().position().y, 0, 0.1f) << "back on the ground (within the skin)";
}

TEST_F(PlayerTest, LookTurnsBodyAndCameraWithInversionAndMultipliers) {
    Player p = player({0, 0, 0});
    step(1);
    p.input->lookX = 10;  // touch-pad units
    p.input->lookY = 10;
    step(1);
    float perUnit = p.fp->degreesPerLookUnit();
    EXPECT_NEAR(p.root->transform().eulerAngles().y, 10 * perUnit, 1e-3f);
    EXPECT_NEAR(p.controller->pitch, 10 * perUnit, 1e-3f);

    // lookX and lookY are still 10 from before. The second frame adds half of 10 to the yaw,
    // giving 15, and takes 10 off the pitch, giving 0.
    p.input->yAxisInvertMultiplier = -1;
    p.controller->sensitivityXMultiplier = 0.5f;
    step(1);
    EXPECT_NEAR(p.root->transform().eulerAngles().y, 15 * perUnit, 1e-3f);
    EXPECT_NEAR(p.controller->pitch, 0, 1e-3f);
}

}  // namespace
}  // namespace fpstest
