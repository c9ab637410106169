#pragma once
// The real menu scene, headless, in a fresh saved-data folder, with the process-wide flags
// as a new run has them. Frames are stepped by hand at 1/60 s.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "frontend/main_menu_controller.h"
#include "mission/game_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/tween/ui_tween.h"

namespace menutest {

using namespace engine;
using game::MainMenuController;

constexpr double kDt = 1.0 / 60.0;

class MenuTest : public ::testing::Test {
public:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        Input::reset();
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        char tmpl[] = "/tmp/longshot-menu-XXXXXX";
        dir = mkdtemp(tmpl);
        Prefs::open(dir);
        // The consent question (which holds the clock) was answered on an earlier run.
        Prefs::setInt("showConsent", 1);
        platform::analytics::setDataDir("");
        platform::analytics::clearEvents();
        MainMenuController::DirectLS = false;
        MainMenuController::isSecondLoad = false;
        MainMenuController::currentLevel = 0;
        game::GameManager::RatePopUpCounter = 0;
        log::clearHistory();
    }
    void TearDown() override {
        World::get().reset();
        Time::setTimeScale(1);
        Input::reset();
        Prefs::close();
        std::filesystem::remove_all(dir);
    }

    // Loads the menu scene and runs its first frame.
    MainMenuController& openMenu() {
        std::string error;
        EXPECT_TRUE(SceneManager::loadSceneNow(0, &error)) << error;
        step(1);
        menu = MainMenuController::MMC.get();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // The menu brought up the quick way (the short splash) and settled.
    MainMenuController& settledMainMenu() {
        MainMenuController::isSecondLoad = true;
        openMenu();
        seconds(4);
        return *menu;
    }
    // Straight on the level selection, settled.
    MainMenuController& settledLevelSelection() {
        MainMenuController::DirectLS = true;
        openMenu();
        seconds(2);
        return *menu;
    }

    void step(int frames) { World::get().step(frames, kDt); }
    void seconds(double s) { step(int(s / kDt + 0.5)); }
    // Steps until `done` holds (checked before each frame); the time it took, or -1.
    double until(const std::function<bool()>& done, double timeout = 10) {
        double start = Time::time();
        for (int i = 0; i < int(timeout / kDt); i++) {
            if (done()) return Time::time() - start;
            step(1);
        }
        return done() ? Time::time() - start : -1;
    }
    static GameObject* at(const std::string& path) { return GameObject::findPath(path); }
    static bool shown(const std::string& path) {
        GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    static bool fadeOpen() {
        return at("Splash Layer/Fade")->getComponent<platform::tween::UITween>()->isOpen();
    }
    static int linesSaying(const std::string& text) {
        int n = 0;
        for (auto& l : log::history()) n += l == text;
        return n;
    }

    std::string dir;
    MainMenuController* menu = nullptr;
};

}  // namespace menutest
