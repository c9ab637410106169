// The mission scenes as shipped: each can be completed (its counted soldiers match its
// total), carries the objects the game finds by name, and opens with an objective cut.
#include <gtest/gtest.h>

#include "enemies/enemy_script.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "interface/ui_controller.h"
#include "mission/camera_cut_point.h"
#include "mission/game_manager.h"
#include "mission/level_triggers.h"

using namespace engine;

namespace {

class MissionScenes : public ::testing::TestWithParam<int> {
protected:
    // The world, the time scale and the scene loader are global, so each case sets them for itself
    // instead of inheriting what an earlier test left behind.
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
    }
    void TearDown() override { World::get().reset(); }
};

TEST_P(MissionScenes, CompletableAndWiredToTheInterface) {
    int level = GetParam();
    std::string error;
    ASSERT_TRUE(SceneManager::loadSceneNow(level, &error)) << error;
    // Two frames let the scene's scripts start and the opening cut point fire; the checks on
    // currentCCPoint below depend on that.
    World::get().step(2, 1.0 / 60.0);

    GameObject* gmGo = GameObject::find("GameManager");
    ASSERT_NE(gmGo, nullptr);
    auto* gm = gmGo->getComponent<game::GameManager>();
    ASSERT_NE(gm, nullptr);
    GameObject* uiGo = GameObject::find("UIController");
    ASSERT_NE(uiGo, nullptr);
    auto* ui = uiGo->getComponent<game::UIController>();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(gm->uicontroller.object.get(), uiGo);
    EXPECT_TRUE(gm->cameraPrefab);
    EXPECT_TRUE(ui->fpsPlayer && ui->_touchPada && ui->Shoot);
    // Each panel is checked for null before activeSelf() is called on it, so a scene with a
    // missing reference fails the test rather than crashing it.
    for (GameObject* panel : {ui->PausePanel.get(), ui->LevelCompletePanel.get(), ui->LevelFailedPanel.get(),
                              ui->loading.get(), ui->settingsPanel.get(), ui->handtutorial.get()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->activeSelf()) << panel->path() << " covers the play at start";
    }
    ASSERT_NE(ui->LevelCompletePanel->child(0), nullptr);
    // The level-complete animation pops in the three children of the panel's first child, so the
    // scenes have to keep that nesting.
    EXPECT_EQ(ui->LevelCompletePanel->child(0)->childCount(), 3u);

    int counted = 0, uncounted = 0;
    for (auto* enemy : findObjectsOfType<game::EnemyScript>())
        (enemy->incrementEnemiesKilled ? counted : uncounted)++;
    // The match has to be exact: with five flagged soldiers against a total of six, killing them
    // all would still leave the count one short.
    EXPECT_EQ(counted, gm->EnemiesTotal);
    EXPECT_GE(uncounted, 1);

    // Passing true takes in inactive objects too, since the opening cut point has switched itself
    // off by now.
    auto points = findObjectsOfType<game::CameraCutPoint>(true);
    ASSERT_FALSE(points.empty());
    ASSERT_TRUE(gm->currentCCPoint) << "the player starts in the opening cut";
    EXPECT_FALSE(gm->currentCCPoint->gameObject().activeSelf()) << "a cut point fires once";
    for (auto* p : points) {
        EXPECT_FALSE(p->text.empty());
        EXPECT_TRUE(p->target) << p->gameObject().path();
        EXPECT_EQ(p->gameManager.get(), gm);
    }
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// Range leaves out its upper end, so this runs build indices 1 to 15; index 0 is the menu.
INSTANTIATE_TEST_SUITE_P(Missions, MissionScenes, ::testing::Range(1, 16));

TEST(MissionSceneDetails, EachMissionHasItsOwnSetting) {
    log::setEcho(false);
    installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
    World::get().reset();
    // The three scenes load one after another without a reset, so the later checks also rely on
    // each load replacing the scene before it.
    ASSERT_TRUE(SceneManager::loadSceneNow(1));
    World::get().step(1, 1.0 / 60.0);
    EXPECT_EQ(Registry::get().getField(
                  *Registry::get().findOn(*GameObject::findPath("Player/CameraRig/MainCamera"), "Camera"),
                  "farClipPlane"),
              150.0);
    EXPECT_FALSE(findObjectOfType<game::GameManager>()->useRain);

    ASSERT_TRUE(SceneManager::loadSceneNow(2));
    World::get().step(1, 1.0 / 60.0);
    EXPECT_TRUE(findObjectOfType<game::GameManager>()->useRain);
    EXPECT_NE(findObjectOfType<game::CharacterCollisions>(), nullptr);

    ASSERT_TRUE(SceneManager::loadSceneNow(3));
    World::get().step(1, 1.0 / 60.0);
    auto* ui = findObjectOfType<game::UIController>();
    EXPECT_TRUE(ui->allowTimer);
    // A frame has already run by now, so more than a minute must be left after the countdown has
    // begun.
    EXPECT_GT(ui->clockTime, 60.f);
    EXPECT_FALSE(findObjectsOfType<game::CloseParachute>().empty());
    EXPECT_NE(GameObject::findPath("EndCutscene"), nullptr);
    World::get().reset();
}

}  // namespace
