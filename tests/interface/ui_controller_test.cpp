/*
 * Exercises the mission interface on a small scene built in code, from the countdown and pause to
 * the end panels, the level change, the HUD and the promoted links. A test calls build(), sets the
 * fields it needs and then steps the world, whose first frame starts the components. Stepping
 * moves two clocks: game time stops at time scale 0 while real time runs on, which is how the
 * frozen end screens can be timed. Preferences, menu flags, the time scale and analytics events
 * are global, so the fixture puts them in a known state before each test.
 */
#include "interface/ui_controller.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/app/url.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/loading_bar_manager.h"
#include "interface/menu_flags.h"
#include "mission/game_manager.h"
#include "mission/level_container.h"
#include "platform/analytics/analytics.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"

using namespace engine;
using game::UIController;
namespace analytics = platform::analytics;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A mission's interface as the scenes lay it out: the HUD, the panels, the level-complete
// panel's three items under its first child, the coin text and the loading overlay's bar.
class UIControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        // mkdtemp replaces the X's in place, so the template has to be a writable array; the
        // unique folder gives each test preferences of its own.
        char tmpl[] = "/tmp/longshot-ui-XXXXXX";
        dir = mkdtemp(tmpl);
        Prefs::open(dir);
        analytics::setDataDir("");
        analytics::clearEvents();
        // These are the opposites of what a level change should leave: an ordinary next mission
        // sets DirectLS to true, and the end of the last mission sets isSecondLoad to false. A
        // check on either change can pass only if the controller wrote the flag.
        game::menu::DirectLS = false;
        game::menu::isSecondLoad = true;
    }
    void TearDown() override {
        World::get().reset();
        Time::setTimeScale(1);
        // Preferences are closed before their folder is deleted, so the store is no longer open on
        // files that are about to go.
        Prefs::close();
        std::filesystem::remove_all(dir);
    }

    // The interface in a scene of the given build index (not started yet).
    UIController& build(int buildIndex) {
        // The active scene's index decides which mission the controller believes it is in. No
        // frame runs here, so a test can still set fields before the controller starts.
        World::get().replaceActiveScene("mission", buildIndex);
        auto* go = GameObject::create("UIController");
        ui = go->addComponent<UIController>();
        auto panel = [&](const char* name) {
            auto* p = GameObject::create(name, go);
            p->setActive(false);
            return p;
        };
        ui->InGameUI = GameObject::create("InGameUI", go);
        ui->PausePanel = panel("PausePanel");
        ui->settingsPanel = panel("SettingsPanel");
        ui->LevelFailedPanel = panel("LevelFailedPanel");
        ui->handtutorial = panel("HandTutorial");
        auto* complete = panel("LevelCompletePanel");
        ui->LevelCompletePanel = complete;
        auto* items = GameObject::create("Items", complete);
        // The order matters: the count-up test expects items 0 and 1 to appear during the count
        // and item 2 after it.
        for (const char* n : {"Reward", "Stars", "Buttons"})
            this->items.push_back(GameObject::create(n, items));
        ui->CoinText = GameObject::create("CoinText", complete)->addComponent<ui::Text>();
        auto* overlay = panel("Loading");
        ui->loading = overlay;
        bar = GameObject::create("Bar", overlay)->addComponent<ui::Image>();
        bar->type = ui::ImageType::Filled;
        // A bar that is already partly full makes the reset to 0 visible when the loading overlay
        // opens.
        bar->fillAmount = 0.4f;
        overlay->addComponent<game::LoadingBarManager>()->loadingFillImg = bar;
        auto* time = GameObject::create("LevelTime", go);
        time->addComponent<ui::Text>();
        ui->LevelTime = time;
        return *ui;
    }
    std::string timeShown() const { return ui->LevelTime->getComponent<ui::Text>()->text; }
    void step(int frames) { World::get().step(frames, kDt); }
    // Stands in for the level menu. The number stored here takes precedence over the scene's build
    // index in the analytics reports.
    void levelChosenInMenu(int level) {
        auto* go = GameObject::create("LevelContainer");
        go->addComponent<game::LevelContainer>()->currentLevel = level;
    }
    std::vector<analytics::Event> events() const { return analytics::eventsSinceStart(); }
    static analytics::Event progression(const char* p, const char* v) { return {"LevelProgression", p, v}; }

    std::string dir;
    // The world owns this component and destroys it on reset, so a test that resets has to call
    // build() again before using the pointer.
    UIController* ui = nullptr;
    std::vector<GameObject*> items;
    // Held as a Ref because the bar is destroyed with its scene during a level change; the Ref
    // then tests false, where a raw pointer would dangle.
    Ref<ui::Image> bar;
};

// Fractions are dropped, not rounded: 65.5 s is one minute and 5 whole seconds, and 59.99 s stays
// at 00:59. Cutting toward zero also keeps -0.01 at 00:00, where rounding down would give -1.
// Minutes don't roll over into hours, so 3600 s reads 60:00.
TEST(UIControllerTimer, ShowsMinutesAndSecondsCutTowardZero) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{125.f, "02:05"}, {65.5f, "01:05"},  {59.99f, "00:59"},
                 {0.6f, "00:00"},  {-0.01f, "00:00"}, {3600.f, "60:00"}};
    for (auto& c : cases) EXPECT_EQ(UIController::timerText(c.seconds), c.shown) << c.seconds;
}

TEST_F(UIControllerTest, TimerFailsTheMissionInTheFrameItShowsZero) {
    build(3);
    ui->clockTime = 2.5f;
    ui->allowTimer = true;
    auto* gmGo = GameObject::create("GameManager");
    auto* gm = gmGo->addComponent<game::GameManager>();
    gm->useRain = false;
    // Links the mission controller back to this interface, so that its failed sequence can reach
    // the panel checked at the end.
    gm->uicontroller.object = &ui->gameObject();
    step(1);
    EXPECT_EQ(timeShown(), "00:02");
    // The display reads 00:00 as soon as the clock drops below 1, not at 0, so from 2.5 s this
    // takes about 1.5 s. The limit of 5 s ends the loop if the timer never runs.
    while (timeShown() != "00:00" && Time::time() < 5) {
        EXPECT_FALSE(gm->ended);
        step(1);
    }
    EXPECT_TRUE(gm->ended) << "failure starts in the frame the display reaches 00:00";
    EXPECT_FALSE(ui->allowTimer);
    EXPECT_NEAR(Time::time(), 1.5 + kDt, 2 * kDt);
    // The failed sequence gets two more frames to freeze the game and open its panel; the ended
    // flag alone is set in the timeout frame.
    step(2);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(ui->LevelFailedPanel->activeSelf());
    EXPECT_EQ(events(), std::vector{progression("Failed", "Level3")})
        << "no level container: the build index";
}

TEST_F(UIControllerTest, NoTimerNoTimeOut) {
    build(3);
    ui->clockTime = 0.5f;  // below 1, but the level has no time limit
    auto* gm = GameObject::create("GameManager")->addComponent<game::GameManager>();
    gm->useRain = false;
    // Thirty frames are half a second, enough to bring the clock down to 0 if it ran without
    // allowTimer.
    step(30);
    EXPECT_FALSE(gm->ended);
    EXPECT_EQ(ui->clockTime, 0.5f);
    EXPECT_EQ(timeShown(), "");
}

TEST_F(UIControllerTest, PauseAndSettingsActOnlyAtPlayOrFrozen) {
    build(1);
    step(1);
    // The time scale decides what the buttons do: at 1 they freeze the game and open the panel, at
    // 0 they resume and close it, and at a value in between, such as 0.3, they do nothing.
    struct Case {
        float scale;
        float after;
        bool panelShown;
    } cases[] = {{1.f, 0.f, true}, {0.f, 1.f, false}, {0.3f, 0.3f, false}};
    for (bool settings : {false, true}) {
        GameObject* panel = settings ? ui->settingsPanel.get() : ui->PausePanel.get();
        for (auto& c : cases) {
            // Panel and HUD start in the reverse of the expected state, so the first two cases
            // pass only if the button switches both. In the slow-motion case the panel starts open
            // and has to stay open.
            panel->setActive(!c.panelShown);
            ui->InGameUI->setActive(c.panelShown);
            Time::setTimeScale(c.scale);
            settings ? ui->SettingsButton() : ui->PauseResumeGame();
            EXPECT_EQ(Time::timeScale(), c.after) << settings << " at " << c.scale;
            if (c.scale == 0.3f) {
                EXPECT_EQ(panel->activeSelf(), true) << "slow motion leaves everything as it was";
            } else {
                EXPECT_EQ(panel->activeSelf(), c.panelShown);
                EXPECT_EQ(ui->InGameUI->activeSelf(), !c.panelShown);
            }
        }
    }
}

TEST_F(UIControllerTest, LevelCompleteUnlocksTheNextLevelOnlyWhenItIsTheNewest) {
    // Finishing the newest level unlocks the one after it: 3 stored and level 3 finished gives 4.
    // Replaying level 2 with 4 stored changes nothing, and 15 is the ceiling because there is no
    // later mission.
    struct Case {
        int stored;  // -1: nothing stored
        int level;
        int after;
    } cases[] = {{3, 3, 4}, {4, 2, 4}, {15, 15, 15}, {14, 14, 15}, {-1, 1, 2}};
    for (auto& c : cases) {
        World::get().reset();
        build(c.level);
        // Preferences outlive World::reset(), so each case overwrites the value the last one left.
        // The -1 case writes 0: without that, it would still see the 15 stored by the case before
        // it.
        if (c.stored >= 0)
            Prefs::setInt("LevelsUnlocked", c.stored);
        else
            Prefs::setInt("LevelsUnlocked", 0);
        step(1);
        Time::setTimeScale(0);
        ui->ShowLevelComplete();
        EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), c.after) << c.stored << " after level " << c.level;
    }
}

TEST_F(UIControllerTest, CountUpRunsOnRealTimeWhileFrozenThenItemsPopIn) {
    build(1);
    levelChosenInMenu(1);
    step(1);
    Time::setTimeScale(0);
    ui->ShowLevelComplete();
    EXPECT_FALSE(ui->InGameUI->activeSelf());
    EXPECT_TRUE(ui->LevelCompletePanel->activeSelf());
    EXPECT_EQ(ui->CoinText->text, "+50");
    // The items start at scale 0 rather than inactive, so the pop-in only has to animate their
    // scale.
    for (auto* item : items) EXPECT_EQ(item->transform().localScale(), glm::vec3(0.f));
    EXPECT_EQ(events(), std::vector{progression("Completed", "Level1")});

    // 20 steps of 0.05 s: +100 after the first wait, ... +1000 after the last.
    std::vector<std::string> shown{ui->CoinText->text};
    double start = Time::realTime();
    double scaled = Time::time();
    // The text starts at +50 and gains 50 every 0.05 s, so +1000 comes after 19 waits, at about
    // 0.95 s. Stopping at 1.1 s falls after that and before the buttons start at 1.2 s, and steps
    // of 0.01 s are short enough to see each value.
    while (Time::realTime() - start < 1.1) {
        World::get().step(1, 0.01);
        if (shown.back() != ui->CoinText->text) shown.push_back(ui->CoinText->text);
    }
    ASSERT_EQ(shown.size(), 20u);
    for (int i = 0; i < 20; i++) EXPECT_EQ(shown[i], "+" + std::to_string(50 * (i + 1)));
    // Exact equality is intended: at time scale 0 the game clock must not move at all, so the
    // count can't be waiting on it.
    EXPECT_EQ(Time::time(), scaled) << "the game stays frozen";
    // The title and the reward came up with the count-up, so every step of it was seen.
    EXPECT_NEAR(items[0]->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_NEAR(items[1]->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_EQ(items[2]->transform().localScale(), glm::vec3(0.f)) << "the buttons wait for +1000";

    // The buttons start at 1.2 s and take half a second, overshooting.
    float maxScale = 0.f;
    // The buttons finish at about 1.7 s, so running to 2.2 s lets the overshoot settle back to 1
    // before the final check.
    while (Time::realTime() - start < 2.2) {
        World::get().step(1, 0.01);
        maxScale = std::max(maxScale, items[2]->transform().localScale().x);
    }
    EXPECT_GT(maxScale, 1.05f) << "out-back overshoots";
    for (auto* item : items) EXPECT_NEAR(item->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_EQ(ui->CoinText->text, "+1000");
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(UIControllerTest, ReportsNameTheLevelChosenInTheMenu) {
    // Mission 12 chosen in the menu, then played on to the scene of mission 13.
    build(13);
    levelChosenInMenu(12);
    step(1);
    ui->ShowLevelFailed();
    ui->ShowLevelFailed();  // the mission controller lets one ending through; the ad is once anyway
    ui->Restart();
    // Both failures are reported, and all three events carry 12 from the level container although
    // the scene's index is 13.
    EXPECT_EQ(events(), (std::vector{progression("Failed", "Level12"), progression("Failed", "Level12"),
                                     progression("Restart", "Level12")}));
    EXPECT_FALSE(ui->canShowAds);

    // The reset removes the container for mission 12, and clearing the events keeps the second
    // half from counting the reports of the first.
    World::get().reset();
    analytics::clearEvents();
    build(3);
    levelChosenInMenu(3);
    step(1);
    Time::setTimeScale(0);
    ui->LoadNextLevel();
    EXPECT_TRUE(ui->loading->activeSelf());
    EXPECT_EQ(bar->fillAmount, 0.f) << "the loading bar starts empty";
    // The overlay goes with its scene when the next one comes in: its bar is read while it is there.
    float lastFill = bar->fillAmount;
    // The Next report marks the moment of the level change, so the loop ends there. The cap of 200
    // frames, about 3.3 s, leaves room for the two-second wait without hanging if no report comes.
    for (int i = 0; i < 200 && events().empty(); i++) {
        step(1);
        if (bar) lastFill = bar->fillAmount;
    }
    EXPECT_EQ(events(), std::vector{progression("Next", "Level3")});
    // The expected time is the single frame stepped after build() plus the two seconds of loading.
    EXPECT_NEAR(Time::realTime(), 2.0 + kDt, 2 * kDt) << "two seconds after the overlay shows";
    EXPECT_EQ(lastFill, 1.f) << "the bar was full before the next scene came in";
    EXPECT_TRUE(game::menu::DirectLS);
}

TEST_F(UIControllerTest, NextLevelAfterTheLastGoesToTheMenuWithTheFullSplash) {
    build(15);
    step(1);
    Time::setTimeScale(0);
    ui->LoadNextLevel();
    // Mission 15 has no successor, so the controller heads for the menu at index 0. It clears
    // isSecondLoad for the full splash and leaves DirectLS false, so the menu doesn't open on
    // level selection.
    EXPECT_FALSE(game::menu::isSecondLoad);
    EXPECT_TRUE(ui->loading->activeSelf());
    double start = Time::realTime();
    while (SceneManager::activeSceneIndex() != 0 && Time::realTime() - start < 3) step(1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    // The way back to the menu waits one second of real time, half as long as the change to a next
    // mission.
    EXPECT_NEAR(Time::realTime() - start, 1.0, 0.1);
    EXPECT_FALSE(game::menu::DirectLS);
}

TEST_F(UIControllerTest, HandTutorialOnceInMissionTwoAfterTenSeconds) {
    for (int level : {2, 3, 2}) {
        World::get().reset();
        // An open tutorial leaves the time scale at 0, which would stop the ten-second wait of the
        // next pass.
        Time::setTimeScale(1);
        build(level);
        // 599 frames are about 9.98 s, just short of ten seconds; the two frames that follow bring
        // it to about 10.02 s.
        World::get().step(599, kDt);
        EXPECT_FALSE(ui->handtutorial->activeSelf());
        World::get().step(2, kDt);
        bool first = level == 2 && !Prefs::hasKey("showhandonce");
        bool shown = ui->handtutorial->activeSelf();
        if (level == 3) {
            EXPECT_FALSE(shown);
        }
        if (first) {
            EXPECT_TRUE(shown);
            EXPECT_EQ(Time::timeScale(), 0.f);
            EXPECT_EQ(Prefs::getInt("showhandonce"), 1);
            ui->ok();
            EXPECT_FALSE(ui->handtutorial->activeSelf());
            EXPECT_EQ(Time::timeScale(), 1.f);
        }
    }
    // This is the second visit to mission 2. The preferences survived the world resets, so the
    // tutorial stays closed.
    EXPECT_FALSE(ui->handtutorial->activeSelf()) << "never again once shown";
}

TEST_F(UIControllerTest, HandTutorialWaitsUntilTheFingerLifts) {
    build(2);
    World::get().step(300, kDt);
    Input::injectTouch(0, Input::TouchPhase::Began, {900, 300});  // aiming on the look pad
    // The finger goes down at 5 s and is still down at about 11.7 s, well past the ten-second
    // mark, so the touch is what holds the tutorial back.
    World::get().step(400, kDt);
    EXPECT_FALSE(ui->handtutorial->activeSelf()) << "opened in the middle of aiming";
    EXPECT_EQ(Time::timeScale(), 1.f);
    Input::injectTouch(0, Input::TouchPhase::Ended, {900, 300});
    // The wait is already over, so the tutorial opens within three frames of the finger lifting
    // instead of counting ten seconds again.
    World::get().step(3, kDt);
    EXPECT_TRUE(ui->handtutorial->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(UIControllerTest, TheFailedWindowNamesItsCause) {
    for (bool onTime : {false, true}) {
        World::get().reset();
        build(3);
        ui->failedHint = GameObject::create("Hint", ui->LevelFailedPanel.get())->addComponent<ui::Text>();
        if (onTime) {
            // Half a second is already below 1, the point where the display shows 00:00, so the
            // mission times out in the first frames. The other pass leaves the timer off and has
            // to get the killed hint.
            ui->clockTime = 0.5f;
            ui->allowTimer = true;
        }
        step(2);
        ui->ShowLevelFailed();  // what the mission's failed sequence ends with
        EXPECT_EQ(ui->failedHint->text, onTime ? ui->timeUpHint : ui->killedHint);
    }
    EXPECT_NE(ui->timeUpHint, ui->killedHint);
}

TEST_F(UIControllerTest, HudFollowsHealthAndTheWeaponInHand) {
    build(1);
    auto* player = instantiate("player", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* fp = player->getComponent<platform::fps::FirstPersonPlayer>();
    ui->fpsPlayer = fp;
    ui->healthBar = GameObject::create("HealthBar", &ui->gameObject());
    ui->healthBar->addComponent<ui::Image>();
    ui->AmmoBar = GameObject::create("AmmoBar", &ui->gameObject());
    auto* ammo = ui->AmmoBar->addComponent<ui::Image>();
    auto* shoot = GameObject::create("Fire", &ui->gameObject());
    shoot->addComponent<ui::Image>()->sprite = "Circle";
    auto* icon = GameObject::create("Icon", shoot)->addComponent<ui::Image>();
    auto* button = shoot->addComponent<ui::Button>();
    // The button's target graphic is the icon, not the image on the button itself. The HUD swaps
    // the weapon sprite on that graphic, which is why the round backing keeps its own sprite.
    button->targetGraphic = icon;
    ui->Shoot = button;
    World::get().step(40, kDt);  // the first rifle is raised

    auto* holder = fp->weaponHolder.get();
    ASSERT_EQ(holder->currentWeapon, 1);
    // Taking 35 from a full health of 100 leaves 65, which the bar shows as a fill of 0.65.
    fp->ApplyDamage(35);
    // Two rounds left of five in the rifle's clip.
    auto rifleCtx = liveContext("test");
    // The rifle's clip is set by component and field name through the registry. Two rounds out of
    // five should fill the ammo bar to 2 / 5 = 0.4.
    Registry::get().setField(*Registry::get().findOn(*holder->weaponObject(1), "HitscanRifle"), "clip", 2,
                             rifleCtx);
    World::get().step(3, kDt);  // the HUD follows on the physics steps
    EXPECT_FLOAT_EQ(ui->healthBar->getComponent<ui::Image>()->fillAmount, 0.65f);
    EXPECT_TRUE(ui->AmmoBar->activeSelf());
    EXPECT_EQ(icon->sprite, "Rifle");
    EXPECT_EQ(shoot->getComponent<ui::Image>()->sprite, "Circle") << "the button keeps its backing";
    EXPECT_FLOAT_EQ(ammo->fillAmount, 0.4f);

    // The knife uses no ammunition, so the whole bar has to disappear rather than show as empty.
    holder->currentWeapon = 0;  // the knife
    World::get().step(3, kDt);
    EXPECT_FALSE(ui->AmmoBar->activeSelf());
    EXPECT_EQ(icon->sprite, "Knife");
}

TEST_F(UIControllerTest, BannerClickOpensThePromotedGameOfTheLastDraw) {
    build(1);
    ui->firstPromotedGameUrl = "https://play.google.com/store/apps/details?id=com.longshot.first";
    ui->secondPromotedGameUrl = "https://play.google.com/store/apps/details?id=com.longshot.second";
    // Recording keeps the opened addresses in a list that the test can read back; clearing it for
    // each case makes the count of one meaningful.
    setRecordUrls(true);
    struct Case {
        int r;
        const char* opened;
    } cases[] = {{0, "first"}, {1, "second"}, {2, "first"}, {3, nullptr}};
    for (auto& c : cases) {
        clearOpenedUrls();
        ui->r = c.r;
        ui->OpenURL();
        // A null entry marks the draw that must open nothing. The others are matched on a word
        // that appears in just one of the two addresses.
        if (!c.opened) {
            EXPECT_TRUE(openedUrls().empty());
        } else {
            ASSERT_EQ(openedUrls().size(), 1u);
            EXPECT_NE(openedUrls()[0].find(c.opened), std::string::npos) << c.r;
        }
    }
}

}  // namespace

// A next mission whose scene cannot be loaded (its file missing or broken) must not leave
// the player under the loading overlay: the menu comes back on its level selection.
TEST_F(UIControllerTest, NextMissionThatCannotLoadGoesBackToTheLevelSelection) {
    // A small project of its own, placed in the test's temporary folder so that TearDown deletes
    // it along with the preferences.
    std::filesystem::path assets = std::filesystem::path(dir) / "assets";
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "project.json")
        << R"({"buildList": ["menu", "mission01", "mission02"], "tags": ["Untagged"], "layers": {"0": "Default"}})";
    // The menu is the one scene given a file. Mission 2 is in the build list but can't be loaded,
    // and mission 1 needs no file because build() sets its scene up directly.
    std::ofstream(assets / "scenes" / "menu.json") << R"({"name": "menu", "objects": []})";
    installSceneLoader(assets.string());
    build(1);
    step(1);
    Time::setTimeScale(0);
    ui->LoadNextLevel();
    double start = Time::realTime();
    while (SceneManager::activeSceneIndex() != 0 && Time::realTime() - start < 4) step(1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0) << "back in the menu";
    // The usual two-second loading wait still applies; the return to the menu follows the failed
    // load with no noticeable extra delay.
    EXPECT_NEAR(Time::realTime() - start, 2.0, 0.1);
    EXPECT_TRUE(game::menu::DirectLS) << "the menu opens on level selection";
    EXPECT_EQ(events(), std::vector{progression("Next", "Level1")});
    // The loader is global and would otherwise go on pointing at a folder that TearDown is about
    // to delete.
    installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
}
