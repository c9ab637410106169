// Around the menu's panels, on the real menu scene and store: the first-run consent question,
// the daily gift it opens, the rate prompt, the buy hint's coin threshold and the exit dialog
// on the back key.
#include <gtest/gtest.h>

#include "ads/consent_script.h"
#include "engine/app/app.h"
#include "engine/app/url.h"
#include "engine/ui/button.h"
#include "frontend/exit_dialog.h"
#include "frontend/menu_fixture.h"
#include "frontend/quality_manager.h"
#include "progress/progress.h"

namespace menutest {
namespace {

namespace keys = game::progress::keys;

// Plays the menu as a user would: a test writes the preferences, builds the menu with launch,
// settledMainMenu or settledLevelSelection, presses buttons by their scene path and checks what is
// shown, stored and logged. Preferences and the static fields of the menu, the game manager and
// the exit dialog outlive a world reset, so each case sets the ones it depends on before the scene
// is built.
class SideScreens : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Prefs::setInt("showConsent", 0);  // a first run, unless a test says otherwise
        setRecordUrls(true);
        clearOpenedUrls();
    }
    void TearDown() override {
        // A static handle, cleared so that the next test does not start with this test's dialog.
        game::exit::instanc = nullptr;
        MenuTest::TearDown();
    }
    // The whole start-up as after a launch: the full splash, then whatever follows it.
    void launch() {
        // Resetting the world does not touch the statics below, so they are put back by hand.
        // Otherwise a second launch within one test would not count as a fresh start.
        World::get().reset();
        game::exit::instanc = nullptr;
        MainMenuController::isSecondLoad = false;
        MainMenuController::DirectLS = false;
        openMenu();
        until([] { return !shown("Splash Layer/Splash"); }, 8);
        step(2);
    }
    // True only if the object exists, carries a button and the button accepts the click. A missing
    // object is also reported with its path, but the test runs on unless the caller asserts the
    // result.
    static bool press(const std::string& path) {
        GameObject* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        auto* b = o ? o->getComponent<ui::Button>() : nullptr;
        return b && b->click();
    }
    // Holds the key for a single frame. The release is injected after that frame, so callers step
    // further before they press the key again.
    void key(const char* name) {
        Input::injectKey(name, true);
        step(1);
        Input::injectKey(name, false);
    }
};

TEST_F(SideScreens, TheFirstRunAsksWithTheClockStoppedAndEachAnswerHoldsAtTheNextStart) {
    // One answer and its effect: askedAgain and logged describe the next launch, while setConsent
    // is the stored value right after the press.
    struct Case {
        const char* button;
        bool askedAgain;
        const char* logged;  // at the next start, when not asked
        int setConsent;
    } cases[] = {
        {"Yes", false, "Consent Given as True", 1},
        {"No", false, "Consent Given as False", 0},
        {"Decline", true, nullptr, 0},
        {"Privacy", false, "Consent Given as False", 0},
    };
    // Both keys go back to zero for each answer, so no case inherits the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Prefs::setInt("showConsent", 0);
        Prefs::setInt("setConsent", 0);
        launch();
        ASSERT_TRUE(shown("Consent/Dialog"));
        EXPECT_EQ(Time::timeScale(), 0.f);
        double before = Time::time();
        // The helper keeps running frames although the time scale is 0, which is why the game's
        // clock can be compared exactly.
        seconds(1);
        EXPECT_EQ(Time::time(), before) << "the game's clock stands still while asked";

        ASSERT_TRUE(press(std::string("Consent/Dialog/Window/") + c.button));
        step(1);
        // Privacy is the odd case: the dialog stays open and the clock stopped, yet the next
        // launch does not ask again and logs the consent as False.
        if (std::string(c.button) == "Privacy") {
            EXPECT_TRUE(shown("Consent/Dialog")) << "the privacy page leaves the question open";
            EXPECT_EQ(openedUrls().back(), "https://longshot.games/privacy");
            EXPECT_EQ(Time::timeScale(), 0.f);
        } else {
            EXPECT_FALSE(shown("Consent/Dialog"));
            EXPECT_EQ(Time::timeScale(), 1.f);
        }
        EXPECT_EQ(Prefs::getInt("setConsent", -1), c.setConsent);

        // Leaves only the second launch's lines in the log, so the count of one below belongs to
        // it.
        log::clearHistory();
        launch();
        EXPECT_EQ(shown("Consent/Dialog"), c.askedAgain);
        EXPECT_EQ(Time::timeScale(), c.askedAgain ? 0.f : 1.f);
        if (c.logged) {
            EXPECT_EQ(linesSaying(c.logged), 1);
        }
    }
}

TEST_F(SideScreens, TheFirstYesOpensTheDailyGiftOnceAndTheMenuButtonAsksWithoutStoppingTheClock) {
    const char* daily = "MainMenuPanel/DailyReward/DailyPanel";
    launch();
    ASSERT_TRUE(press("Consent/Dialog/Window/Yes"));
    // The delay is bracketed: nothing at 1.9 seconds, open at 2.1.
    seconds(1.9);
    EXPECT_FALSE(shown(daily));
    seconds(0.2);
    EXPECT_TRUE(shown(daily)) << "two seconds after the first Yes";
    EXPECT_EQ(Prefs::getInt("onetime", 0), 1);

    // Hidden by hand, so that a second opening would be noticed.
    at(daily)->setActive(false);
    auto* consent = at("Consent")->getComponent<game::ConsentScript>();
    consent->ShowConsentDialog();
    step(1);
    EXPECT_TRUE(shown("Consent/Dialog"));
    EXPECT_EQ(Time::timeScale(), 1.f) << "asked again from the menu, the game runs on";
    ASSERT_TRUE(press("Consent/Dialog/Window/Yes"));
    // Longer than the two-second delay, so a gift that was going to open would have done so.
    seconds(3);
    EXPECT_FALSE(shown(daily)) << "only the first Yes opens the gift";
}

TEST_F(SideScreens, TheRatePromptFollowsTheCounterAndTheNotNowButton) {
    // The counter has to be exactly 3, as 2 and 4 both leave it alone. At 3, an earlier rating
    // still resets it to 0 without a prompt, whereas the not-now flag leaves it at 3.
    struct Case {
        const char* name;
        int counter;
        bool dontShow;
        int rateClicked;
        bool prompt;
        int counterAfter;
    } cases[] = {
        {"three levels chosen", 3, false, 0, true, 0},
        {"a fourth before any check", 4, false, 0, false, 4},
        {"two levels chosen", 2, false, 0, false, 2},
        {"already rated: reset, nothing shown", 3, false, 1, false, 0},
        {"not now for this run", 3, true, 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks the consent question as answered, so it does not stand in front of the menu.
        Prefs::setInt("showConsent", 1);
        Prefs::setInt("RateClicked", c.rateClicked);
        game::GameManager::RatePopUpCounter = c.counter;
        game::GameManager::DontShowPop = c.dontShow;
        World::get().reset();
        settledMainMenu();
        ASSERT_TRUE(press("MainMenuPanel/Play"));
        seconds(4);
        EXPECT_TRUE(shown("LevelSelection"));
        EXPECT_EQ(shown("SideScreens/RatePanel"), c.prompt);
        EXPECT_EQ(game::GameManager::RatePopUpCounter, c.counterAfter);
    }

    // The prompt's buttons: close hides it for now, not now for the rest of the run, rate
    // opens the store page and remembers it.
    for (const char* button : {"Close", "NotNow", "Rate"}) {
        SCOPED_TRACE(button);
        Prefs::setInt("RateClicked", 0);
        game::GameManager::DontShowPop = false;
        // Each prompt sets the counter back to 0, so it is raised to 3 again for every button.
        game::GameManager::RatePopUpCounter = 3;
        World::get().reset();
        settledMainMenu();
        press("MainMenuPanel/Play");
        seconds(4);
        ASSERT_TRUE(shown("SideScreens/RatePanel"));
        seconds(1);
        ASSERT_TRUE(press(std::string("SideScreens/RatePanel/RatePopUp/") + button));
        seconds(1);
        EXPECT_FALSE(shown("SideScreens/RatePanel"));
        EXPECT_EQ(game::GameManager::DontShowPop, std::string(button) == "NotNow");
        EXPECT_EQ(Prefs::getInt("RateClicked", 0), std::string(button) == "Rate" ? 1 : 0);
    }
    // Rate is the last button in the list, so its page is the last one recorded.
    EXPECT_EQ(openedUrls().back(), "https://play.google.com/store/apps/details?id=games.longshot.sniper");
    game::GameManager::DontShowPop = false;
}

TEST_F(SideScreens, TheBuyHintNeedsThirtyFiveHundredCoins) {
    // One coin below the limit and exactly on it, which shows that 3500 itself is enough. The
    // order matters, because the lines after the loop use the menu left by the 3500 pass with its
    // hint open.
    for (int coins : {3499, 3500}) {
        SCOPED_TRACE(coins);
        Prefs::setInt("showConsent", 1);
        Prefs::setInt("TotalCoins", coins);
        Prefs::setInt("LevelsUnlocked", 2);
        World::get().reset();
        settledLevelSelection();
        menu->LoadLevel(2);
        seconds(2);
        ASSERT_TRUE(shown("WeaponStore"));
        EXPECT_EQ(shown("SideScreens/BuyHintPanel"), coins >= 3500);
        EXPECT_EQ(shown("WeaponStore/StartMission"), coins < 3500) << "the hint leaves only the buy button";
    }
    menu->OnClick_BuyWeaponButtonFromHint();
    EXPECT_FALSE(shown("SideScreens/BuyHintPanel"));
    EXPECT_TRUE(shown("WeaponStore/StartMission"));
    EXPECT_EQ(Prefs::getInt("BuyHint", 0), 1) << "the hint runs once per installation";
}

TEST_F(SideScreens, TheBackKeyAsksToLeaveAndNoPutsBackTheTimeScaleItFound) {
    Prefs::setInt("showConsent", 1);
    settledMainMenu();
    auto* dialog = at("ExitDialog")->getComponent<game::exit>();
    ASSERT_NE(dialog, nullptr);

    key("escape");
    step(2);
    EXPECT_TRUE(dialog->exitcall);
    EXPECT_TRUE(shown("ExitDialog/ExitPanel"));
    EXPECT_EQ(Time::timeScale(), 0.f);
    // A second press must neither close the dialog nor make it take the stopped clock as the scale
    // to restore. No still has to bring back 1 below.
    key("escape");
    step(2);
    EXPECT_TRUE(dialog->exitcall) << "the back key does nothing while it is open";
    seconds(1);
    ASSERT_TRUE(press("ExitDialog/ExitPanel/Window/No"));
    seconds(1);
    EXPECT_FALSE(shown("ExitDialog/ExitPanel"));
    EXPECT_EQ(Time::timeScale(), 1.f);

    // Asked from a paused mission, No leaves the game paused under its pause window.
    Time::setTimeScale(0);
    key("escape");
    step(2);
    seconds(1);
    press("ExitDialog/ExitPanel/Window/No");
    seconds(1);
    // The scale found on opening was 0 this time, so No returns to 0 and not to a fixed 1.
    EXPECT_EQ(Time::timeScale(), 0.f);
    Time::setTimeScale(1);

    // The dialog lives on through scene loads, one copy only.
    MainMenuController::isSecondLoad = true;
    // The loaded menu scene brings an ExitDialog of its own, which has to give way to the one
    // already kept in the persistent scene.
    openMenu();
    step(2);
    EXPECT_EQ(game::exit::instanc.get(), &dialog->gameObject());
    int copies = 0;
    for (auto& root : World::get().persistentScene().roots()) copies += root->name() == "ExitDialog";
    EXPECT_EQ(copies, 1);

    key("escape");
    step(2);
    seconds(1);
    ASSERT_TRUE(press("ExitDialog/ExitPanel/Window/Yes"));
    EXPECT_TRUE(quitRequested());
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

TEST_F(MenuTest, TheSettingsPanelsQualityButtonsStoreTheChoice) {
    settledMainMenu();
    ASSERT_NE(game::QualityManager::instance.get(), nullptr) << "the menu scene carries the quality manager";
    ASSERT_TRUE(at("MainMenuPanel/Buttons/Settings")->getComponent<ui::Button>()->click());
    seconds(1);
    auto* low = at("SideScreens/SettingsPanel/Window/LowQ")->getComponent<ui::Button>();
    auto* high = at("SideScreens/SettingsPanel/Window/HighQ")->getComponent<ui::Button>();
    ASSERT_TRUE(low->click());
    // The -1 fallback tells a stored 0 from a choice that was never saved.
    EXPECT_EQ(Prefs::getInt("Graphics", -1), 0);
    EXPECT_FALSE(low->interactable);
    EXPECT_TRUE(high->interactable);
    ASSERT_TRUE(high->click());
    EXPECT_EQ(Prefs::getInt("Graphics", -1), 1);
    EXPECT_TRUE(low->interactable);
    EXPECT_FALSE(high->interactable);
}

}  // namespace
}  // namespace menutest
