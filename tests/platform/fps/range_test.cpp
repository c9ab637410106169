// The development range loads from its files and plays: aim, fire, soldiers fight back.
#include "engine/automation/driver.h"
#include "engine/core/scene_manager.h"
#include "fps_fixture.h"
#include "platform/fps/aim_command.h"
#include "platform/fps/gun_handler.h"
#include "platform/fps/hitscan_rifle.h"

namespace fpstest {
namespace {

// Plays the scene from the project's data files instead of the fixture's hand-built figures. The
// base SetUp has to run first, since it resets the world and installs the loader that finds the
// scene.
class RangeTest : public FpsTest {
protected:
    void SetUp() override {
        FpsTest::SetUp();
        platform::fps::registerAimCommand();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("range", &error)) << error;
        step(2);
    }
    engine::automation::json cmd(engine::automation::json c) { return engine::automation::handle(c); }
};

// Pins down the structure other code and tests rely on: the first child's first child holds
// Spine1, which makes the path Model/Hips/Spine1, and weapon entry 0 is the knife while play
// starts with entry 1.
TEST_F(RangeTest, HoldsThePlayerAndThreeSoldiersBuiltAsTheGameExpects) {
    auto soldiers = engine::findObjectsOfType<platform::fps::SoldierAI>();
    ASSERT_EQ(soldiers.size(), 3u);
    for (auto* s : soldiers) {
        auto* root = &s->gameObject();
        ASSERT_NE(root->child(0), nullptr);
        ASSERT_NE(root->child(0)->child(0), nullptr);
        EXPECT_NE(root->child(0)->child(0)->findChild("Spine1"), nullptr) << root->path();
        EXPECT_NE(root->getComponent<platform::fps::SoldierDamage>(), nullptr);
    }
    EXPECT_FALSE(soldiers[1]->waypoints.empty());
    auto* player = engine::findObjectOfType<platform::fps::FirstPersonPlayer>();
    ASSERT_NE(player, nullptr);
    auto* holder = player->weaponHolder.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->weaponOrder.size(), 9u);
    EXPECT_EQ(holder->currentWeapon, 1);
    EXPECT_TRUE(holder->currentItem()->haveWeapon);
    EXPECT_TRUE(holder->item(0)->isMelee());
    EXPECT_EQ(holder->currentItem()->clipSize, 5);
}

TEST_F(RangeTest, AimAndFireThroughTheDriverKillsTheSoldierAimedAt) {
    // Steps the world until the view rests on the head, so the shot below needs no further aiming.
    auto reply = cmd({{"cmd", "aim"}, {"path", "Soldier[2]/Model/Hips/Spine1/Head"}});
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    auto* target = engine::GameObject::findPath("Soldier[2]")->getComponent<platform::fps::SoldierDamage>();
    auto* input = engine::findObjectOfType<platform::fps::DesktopInput>();
    // Must come before the press is written, or the next device read could overwrite it.
    input->readDevices = false;
    // Held for exactly one frame and then released, which should give one shot and no more.
    input->firePress = true;
    step(1);
    input->firePress = false;
    step(1);
    EXPECT_TRUE(target->dead);
    EXPECT_EQ(engine::findObjectOfType<platform::fps::HitscanRifle>()->shotsFired, 1);
}

// Nothing sets huntPlayer here: the soldier has to see the player, start the hunt and land a hit,
// all within 12 seconds.
TEST_F(RangeTest, SoldiersThatNoticeThePlayerFightBack) {
    auto* player = engine::findObjectOfType<platform::fps::FirstPersonPlayer>();
    // Out in the open, in front of the first soldier (at (6, 0, 42), facing 110 degrees).
    player->transform().setPosition({24, 0, 35});
    seconds(12);
    auto* first = engine::GameObject::findPath("Soldier")->getComponent<platform::fps::SoldierAI>();
    EXPECT_TRUE(first->huntPlayer);
    EXPECT_LT(player->hitPoints, 100);
}

}  // namespace
}  // namespace fpstest
