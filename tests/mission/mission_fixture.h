#pragma once
// A mission world for the game's tests: the real world, physics and project data, the real
// store in a fresh data folder, and screens that record what the mission asked of them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "mission/game_manager.h"

namespace missiontest {

// The result screens as the mission sees them: counts the calls and the time scale then.
class RecordingScreens : public engine::Behaviour, public game::ResultScreens {
public:
    int completeCalls = 0;
    int failedCalls = 0;
    float scaleAtCall = -1.f;
    void ShowLevelComplete() override {
        completeCalls++;
        scaleAtCall = engine::Time::timeScale();
    }
    void ShowLevelFailed() override {
        failedCalls++;
        scaleAtCall = engine::Time::timeScale();
    }
    static void describe(engine::Describe<RecordingScreens>& d) {
        d.field("completeCalls", &RecordingScreens::completeCalls)
            .field("failedCalls", &RecordingScreens::failedCalls);
    }
};

class MissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::log::clearHistory();
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        engine::Random::seed(11);
        char tmpl[] = "/tmp/longshot-mission-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::open(dir));
    }
    void TearDown() override {
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::Prefs::close();
        std::filesystem::remove_all(dir);
    }
    void step(int frames = 1) { engine::World::get().step(frames, 1.0 / 60.0); }
    void seconds(double s) { step(int(s * 60.0 + 0.5)); }

    struct Mission {
        game::GameManager* gm = nullptr;
        engine::ui::Text* objective = nullptr;
        RecordingScreens* screens = nullptr;
    };
    // A GameManager with its objective text and screens, without weather or player.
    Mission mission(int total, bool completeWhenKilled = true) {
        Mission m;
        auto* ui = engine::GameObject::create("UIController");
        m.screens = ui->addComponent<RecordingScreens>();
        auto* text = engine::GameObject::create("Objective");
        m.objective = text->addComponent<engine::ui::Text>();
        auto* go = engine::GameObject::create("GameManager");
        go->setActive(false);
        m.gm = go->addComponent<game::GameManager>();
        m.gm->EnemiesTotal = total;
        m.gm->levelCompleteWhenEnemiesKilled = completeWhenKilled;
        m.gm->useRain = false;
        m.gm->objectiveCompleted = m.objective;
        m.gm->uicontroller.object = ui;
        go->setActive(true);
        return m;
    }

    std::string dir;
};

}  // namespace missiontest
