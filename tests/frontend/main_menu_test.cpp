// The menu's controller on the real menu scene: its start-up forms, the panel graph and its
// timings, the level grid, the level start and the small services (banner, coins).
#include <glm/glm.hpp>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/exit_dialog.h"
#include "frontend/loading_bar_manager.h"
#include "menu_fixture.h"
#include "mission/level_container.h"
#include "progress/progress.h"

namespace menutest {
namespace {

namespace progress = game::progress;

struct ConsentProbe : Behaviour {
    static inline int enables = 0;
    void onEnable() override { enables++; }
};

// Which way the menu comes up, by the two flags a run carries.
TEST_F(MenuTest, StartsAsFullSplashShortSplashOrStraightOnTheLevelSelection) {
    struct Case {
        bool directLS, secondLoad;
        double readyAfter;  // the splash object hides (-1: it never does)
        bool mainMenu, levelSelection, consent;
    } cases[] = {
        {false, false, 6.0, true, false, true},
        {false, true, 1.0 + kDt, true, false, true},
        {true, false, -1, false, true, false},
        {true, true, -1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DirectLS " << c.directLS << ", isSecondLoad " << c.secondLoad);
        World::get().reset();
        MainMenuController::DirectLS = c.directLS;
        MainMenuController::isSecondLoad = c.secondLoad;
        std::string error;
        ASSERT_TRUE(SceneManager::loadSceneNow(0, &error)) << error;
        double hidden = until([] { return !shown("Splash Layer/Splash"); }, 8);
        if (c.readyAfter < 0)
            EXPECT_EQ(hidden, -1);
        else
            EXPECT_NEAR(hidden, c.readyAfter, 1.5 * kDt);
        seconds(1);
        EXPECT_EQ(shown("MainMenuPanel"), c.mainMenu);
        EXPECT_EQ(shown("LevelSelection"), c.levelSelection);
        EXPECT_EQ(shown("Consent"), c.consent) << "the consent object follows the hidden splash only";
        EXPECT_FALSE(MainMenuController::DirectLS) << "read once";
        EXPECT_TRUE(MainMenuController::isSecondLoad || c.directLS);
        EXPECT_FALSE(at("Splash Layer/Splash")->getComponent<ui::Image>()->enabled() && c.directLS)
            << "the direct entry switches the splash picture off";
        EXPECT_EQ(Screen::sleepTimeout(), -1) << "the menu keeps the screen awake";

        // Leaving the menu never starts the consent dialog on the way out.
        at("Consent")->setActive(false);
        ConsentProbe::enables = 0;
        at("Consent")->addComponent<ConsentProbe>();
        ASSERT_TRUE(SceneManager::loadSceneNow(1, &error)) << error;
        EXPECT_EQ(ConsentProbe::enables, 0);
    }
}

TEST_F(MenuTest, AMenuEnteredFrozenRunsAgain) {
    Time::setTimeScale(0);  // a mission left from its pause screen
    MainMenuController::isSecondLoad = true;
    openMenu();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_GT(until([] { return shown("MainMenuPanel") && !shown("Splash Layer/Splash"); }, 3), 0);
}

// Every transition of the panel graph: when the fade is toggled, when the loading screen
// shows and hides (under the fade it is uncovered from 1 s to 2 s), and when the new panel
// shows, in seconds after the button.
TEST_F(MenuTest, PanelTransitionsToggleTheFadeOnTime) {
    struct Case {
        const char* name;
        std::function<void(MenuTest&)> from;  // brings the menu to the starting panel
        std::function<void(MainMenuController&)> press;
        const char* target;
        std::vector<double> toggles;
        double loadingFrom, loadingTo;  // -1: no loading screen
    };
    auto mainMenu = [](MenuTest& t) { t.settledMainMenu(); };
    auto levels = [](MenuTest& t) { t.settledLevelSelection(); };
    auto store = [](MenuTest& t) {
        t.settledLevelSelection();
        t.menu->LoadLevel(3);
        t.seconds(3);
    };
    Case cases[] = {
        {"MMToLS",
         mainMenu,
         [](MainMenuController& m) { m.PlayButton(); },
         "LevelSelection",
         {0, 1, 2, 3},
         1,
         3},
        {"LSToMM", levels, [](MainMenuController& m) { m.BackToMM(); }, "MainMenuPanel", {0, 1}, -1, -1},
        {"LSToWS", levels, [](MainMenuController& m) { m.LoadLevel(2); }, "WeaponStore", {0, 1}, -1, -1},
        {"WSToLS", store, [](MainMenuController& m) { m.BackToLS(); }, "LevelSelection", {0, 1, 2, 3}, 1, 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::get().reset();
        c.from(*this);
        ASSERT_FALSE(shown(c.target));
        ASSERT_FALSE(shown("Splash Layer/Fade")) << "settled";
        std::vector<double> toggles;
        double loadingFrom = -1, loadingTo = -1, targetAt = -1;
        bool wasOpen = fadeOpen(), wasLoading = false;
        double start = Time::time();
        c.press(*menu);
        for (int i = 0; i < int(4.5 / kDt); i++) {
            double t = Time::time() - start;
            if (fadeOpen() != wasOpen) toggles.push_back(t), wasOpen = !wasOpen;
            bool loading = shown("Splash Layer/LoadingScreen");
            if (loading && !wasLoading) loadingFrom = t;
            if (!loading && wasLoading) loadingTo = t;
            wasLoading = loading;
            if (targetAt < 0 && shown(c.target)) targetAt = t;
            step(1);
        }
        ASSERT_EQ(toggles.size(), c.toggles.size());
        for (size_t i = 0; i < toggles.size(); i++) EXPECT_NEAR(toggles[i], c.toggles[i], 1.5 * kDt) << i;
        EXPECT_NEAR(targetAt, c.toggles.back(), 1.5 * kDt);
        EXPECT_NEAR(loadingFrom, c.loadingFrom, 1.5 * kDt);
        EXPECT_NEAR(loadingTo, c.loadingTo, 1.5 * kDt);
        EXPECT_FALSE(fadeOpen()) << "out and back in";
        EXPECT_FALSE(shown("Splash Layer/Fade"));
        EXPECT_EQ(shown("MenuCamera/WeaponModelHolder"), std::string(c.target) == "WeaponStore");
        // The new panel's buttons have popped in.
        if (std::string(c.target) == "LevelSelection") {
            EXPECT_EQ(at("LevelSelection/Grid/Level15")->transform().localScale(), glm::vec3(1));
        }
        if (std::string(c.target) == "MainMenuPanel") {
            EXPECT_EQ(at("MainMenuPanel/Buttons/Exit")->transform().localScale(), glm::vec3(1));
        }
    }
}

TEST_F(MenuTest, TheLevelGridOpensUpToTheUnlockedLevel) {
    struct Case {
        int stored;  // -1: never written
        int open;
    } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {4, 4}, {15, 15}, {99, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        World::get().reset();
        if (c.stored >= 0) progress::set(progress::keys::LevelsUnlocked, c.stored);
        settledLevelSelection();
        for (int level = 1; level <= 15; level++) {
            GameObject* b = at("LevelSelection/Grid/Level" + std::to_string(level));
            bool open = level <= c.open;
            EXPECT_EQ(b->getComponent<ui::Button>()->interactable, open) << level;
            EXPECT_EQ(b->child(0)->activeSelf(), !open) << "lock of " << level;
        }
    }
}

TEST_F(MenuTest, ChoosingLevelsRecordsThemAndStartsTheMission) {
    settledLevelSelection();
    // A later level goes through the store; backing out still counts the choice.
    menu->LoadLevel(3);
    EXPECT_EQ(MainMenuController::currentLevel, 3);
    EXPECT_EQ(game::LevelContainer::instance->currentLevel, 3);
    seconds(1.5);
    EXPECT_TRUE(shown("WeaponStore"));
    menu->BackToLS();
    seconds(4);
    EXPECT_TRUE(shown("LevelSelection"));
    EXPECT_EQ(game::GameManager::RatePopUpCounter, 1);

    // Mission 1 starts loading two seconds after the press, and comes in when the bar is full.
    menu->LoadLevel(1);
    EXPECT_EQ(game::GameManager::RatePopUpCounter, 2);
    double started = until([] { return !platform::analytics::eventsSinceStart().empty(); }, 5);
    EXPECT_NEAR(started, 2.0, 2 * kDt) << "the two waits";
    double loaded = until([] { return SceneManager::activeSceneIndex() == 1; }, 5);
    EXPECT_NEAR(loaded, 1.0, 3 * kDt) << "the bar's second";
    auto events = platform::analytics::eventsSinceStart();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameter, "Started");
    EXPECT_EQ(events[0].value, "Level1");
}

// A game data folder whose mission 12 scene is missing: the report names the level all the
// same, and the player is brought back to the level selection instead of waiting under the
// loading screen.
TEST_F(MenuTest, AMissionThatCannotLoadBringsTheLevelSelectionBack) {
    namespace fs = std::filesystem;
    fs::path assets = fs::path(dir) / "assets";
    fs::create_directories(assets / "scenes");
    for (auto& entry : fs::directory_iterator(LONGSHOT_SOURCE_DATA_DIR))
        if (entry.path().filename() != "scenes")
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    for (auto& entry : fs::directory_iterator(fs::path(LONGSHOT_SOURCE_DATA_DIR) / "scenes"))
        if (entry.path().filename() != "mission12.json")
            fs::create_symlink(entry.path(), assets / "scenes" / entry.path().filename());
    installSceneLoader(assets.string());
    progress::set(progress::keys::LevelsUnlocked, 15);
    settledLevelSelection();
    menu->LoadLevel(12);
    seconds(2);
    menu->StartLevel();
    seconds(2.1);
    auto events = platform::analytics::eventsSinceStart();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, "Level12");
    EXPECT_TRUE(log::contains("mission 12 cannot be loaded"));
    seconds(2.5);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    EXPECT_TRUE(shown("LevelSelection"));
    EXPECT_FALSE(shown("Splash Layer/LoadingScreen"));
    EXPECT_FALSE(shown("Splash Layer/Fade"));
    installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
}

TEST_F(MenuTest, TheDelayedBannerIsScheduledOnceUntilReArmed) {
    settledLevelSelection();  // the level selection schedules no banner of its own
    int before = linesSaying("banner on menu ");
    menu->ShowSmartBanner(0.5f);
    menu->ShowSmartBanner(0.5f);
    Time::setTimeScale(0);  // a dialog freezes the menu: the banner's wait is real time
    seconds(1);
    EXPECT_EQ(linesSaying("banner on menu ") - before, 1);
    menu->ShowSmartBanner(0.5f);
    seconds(1);
    EXPECT_EQ(linesSaying("banner on menu ") - before, 1);
    menu->HideSmartBanner();
    menu->ShowSmartBanner(0.5f);
    seconds(1);
    EXPECT_EQ(linesSaying("banner on menu ") - before, 2);
}

TEST_F(MenuTest, TheDeveloperKeyAddsCoinsToEveryCounter) {
    settledMainMenu();
    for (auto& t : menu->coinsText) EXPECT_EQ(t->text, "0");
    for (int press = 1; press <= 2; press++) {
        Input::injectKey("x", true);
        step(1);
        Input::injectKey("x", false);
        step(1);
        EXPECT_EQ(progress::coins(), 1000 * press);
        ASSERT_EQ(menu->coinsText.size(), 3u);
        for (auto& t : menu->coinsText) EXPECT_EQ(t->text, std::to_string(1000 * press));
    }
}

TEST_F(MenuTest, TheLoadingScreenStartsEmptyEachTimeItShows) {
    settledMainMenu();
    GameObject* screen = at("Splash Layer/LoadingScreen");
    auto* bar = screen->getComponent<game::LoadingBarManager>();
    ui::Image* fill = bar->loadingFillImg.get();
    ASSERT_NE(fill, nullptr);
    for (int showing = 0; showing < 2; showing++) {
        SCOPED_TRACE(showing);
        screen->setActive(true);
        EXPECT_EQ(fill->fillAmount, 0.f);
        bar->StartFakeLoad();
        step(1);
        EXPECT_EQ(fill->fillAmount, 0.f) << "the fill starts one frame after";
        seconds(0.5);
        EXPECT_GT(fill->fillAmount, 0.3f);
        EXPECT_LT(fill->fillAmount, 1.f);
        if (showing == 0) {
            screen->setActive(false);  // hidden half-way: the next showing starts empty
            continue;
        }
        seconds(0.5 + kDt);
        EXPECT_EQ(fill->fillAmount, 1.f) << "full one second after its first frame";
    }
}

TEST_F(MenuTest, TheAsynchronousLoadAllowsActivationOneSecondAfterNinetyPercent) {
    settledMainMenu();
    GameObject* screen = at("Splash Layer/LoadingScreen");
    screen->setActive(true);
    auto* bar = screen->getComponent<game::LoadingBarManager>();
    ui::Image* fill = bar->loadingFillImg.get();
    bar->startSequence("AsyncLoadScene", bar->AsyncLoadScene(1));
    double start = Time::time();
    double ninety = -1;
    for (int i = 0; i < 300 && SceneManager::activeSceneIndex() == 0; i++) {
        if (ninety < 0 && fill->fillAmount >= 0.9f) ninety = Time::time() - start;
        step(1);
    }
    double switched = Time::time() - start;
    ASSERT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_GT(ninety, 0);
    EXPECT_NEAR(switched - ninety, 1.0, 2 * kDt);
    EXPECT_TRUE(log::contains("Stuck in Loop"));
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

// The main menu's exit button reaches the one exit dialog of the run, wherever it lives.
TEST_F(MenuTest, TheExitButtonOpensTheExitDialog) {
    settledMainMenu();
    auto* dialog = findObjectOfType<game::exit>(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->exitcall);
    menu->ExitFromMain();
    EXPECT_TRUE(dialog->exitcall);
    EXPECT_EQ(Time::timeScale(), 0.f) << "the menu stands still under the dialog";
}

}  // namespace
}  // namespace menutest
