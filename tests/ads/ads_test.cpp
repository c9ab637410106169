// The ads layer against the real simulated networks (their threads, latencies and fill
// decisions), the real store and the real frame loop, headless.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <glm/gtc/quaternion.hpp>

#include "ads/ad_network_manager.h"
#include "ads/ads_master.h"
#include "ads/ads_wrapper.h"
#include "ads/app_open_ad_manager.h"
#include "ads/backup_ads_handler.h"
#include "ads/rewarded_ads_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "interface/ui_controller.h"
#include "platform/adnet/backup.h"
#include "platform/adnet/overlay.h"
#include "platform/adnet/primary.h"
#include "progress/progress.h"

namespace {

namespace adnet = platform::adnet;
using adnet::AdKind;
using adnet::QaMode;
using game::AdNetworkManager;

// Gives each test an empty world, its own preferences folder and network settings written anew.
// The world, log, clock scale, volume and networks are shared by the whole process, so a setting a
// test changes there must be put back in SetUp or TearDown, or it leaks into the next test.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::World::get().reset();
        engine::log::clearHistory();
        engine::Time::setTimeScale(1);
        engine::AudioListener::volume = 1;
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
        // The member string takes a copy, because the array ends with this function.
        char tmpl[] = "/tmp/longshot-ads-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::open(dir));
        adnet::ensureConfigured();
        // Every kind fills at once except the app-open ads, which would cover the screen
        // at start; the fallback network stays out of the way unless a test wants it.
        auto& p = adnet::primary::network().config();
        // Starting from an empty config drops the per-id fill rates and the mode that an earlier
        // test may have set.
        p = {};
        p.initLatency = 0.1;
        p.latencyOverride = 0.1;
        for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) p.fillRate[k] = 1;
        p.fillRate[AdKind::AppOpen] = 0;
        auto& b = adnet::backup::network().config();
        b = {};
        b.initLatency = 0.1;
        b.latencyOverride = 0.1;
        b.mode = QaMode::NeverFill;
        // This flag and the reward name are statics, so resetting the world does not clear them.
        game::AppOpenAdManager::_bShowOpenAppNow = false;
        game::RewardedAdsManager::RewardName.clear();
    }
    void TearDown() override {
        // The world goes first, while the store is still open for objects being destroyed; the
        // folder is removed after the store is closed.
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::Prefs::close();
        std::filesystem::remove_all(dir);
    }
    void step(int frames = 1) { engine::World::get().step(frames, 1.0 / 60.0); }
    // Rounds to the nearest whole frame, since the cast alone would cut down: 0.5 s gives 30
    // frames and 5.1 s gives 306.
    void seconds(double s) { step(int(s * 60.0 + 0.5)); }

    // The scene's ads object; `before` runs between its creation and its start.
    void services(const std::function<void()>& before = {}) {
        engine::instantiate("ads_services", glm::vec3(0), glm::quat(1, 0, 0, 0));
        if (before) before();
        // The wait must cover 0.1 s of initialising plus up to three answers of 0.1 s each when
        // ids fail in turn: about 0.4 s.
        seconds(0.5);  // started, initialised, first loads answered
    }
    // Dereferences the registered manager, so call it after services() has created one.
    AdNetworkManager& manager() { return *AdNetworkManager::adManager; }
    std::vector<adnet::RequestRecord> requests(AdKind kind, const std::string& network = "primary") {
        std::vector<adnet::RequestRecord> out;
        // Any name other than "primary" selects the fallback network.
        auto& n = network == "primary" ? adnet::primary::network() : adnet::backup::network();
        // Copies the matching records in the order the network lists them; the tests of id order
        // rely on that.
        for (auto& r : n.requests())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<std::string> units(AdKind kind) {
        std::vector<std::string> out;
        for (auto& r : requests(kind)) out.push_back(r.unit);
        return out;
    }
    // Gives the kind of the full-screen ad from whichever network it came, or an empty string when
    // nothing covers the screen.
    std::string showing() {
        auto s = adnet::overlay::state()["full_screen"];
        return s.is_null() ? "" : s["kind"].get<std::string>();
    }
    // Frame count at which a log line first appeared while stepping, or -1.
    long stepUntilLogged(const std::string& text, int maxFrames) {
        for (int i = 0; i < maxFrames; i++) {
            // The check comes before the step, so a line that is already logged gives the current
            // frame, not the frame that wrote it. The result is exact only if the line was still
            // absent at the call.
            if (engine::log::contains(text)) return engine::Time::frameCount();
            step();
        }
        // The last step may have written the line, so the log is searched once more after the
        // loop.
        return engine::log::contains(text) ? engine::Time::frameCount() : -1;
    }

    std::string dir;
};

// ---- the primary network's manager

struct FallThrough {
    const char* name;
    std::vector<double> fill;  // per id A, B, C
    // The ids expected to be asked, in order. The length also serves as the index of the request
    // that follows an exhausted list.
    std::vector<std::string> tried;
    bool loaded;
};

class IdLists : public AdsTest, public ::testing::WithParamInterface<FallThrough> {};

TEST_P(IdLists, FailingIdsFallThroughToTheNextAndAnExhaustedListStartsAgainFromTheTop) {
    const FallThrough& c = GetParam();
    auto& cfg = adnet::primary::network().config();
    const char* ids[] = {"A", "B", "C"};
    // Rates of 1 and 0 leave nothing to chance, and a per-id rate has to win over the kind's rate
    // of 1 from SetUp, or A would fill in all cases.
    for (size_t i = 0; i < c.fill.size(); i++) cfg.unitFillRate[ids[i]] = c.fill[i];
    // The list is replaced before the manager starts, so its first load already walks these ids.
    services([&] { manager().interID = {"A", "B", "C"}; });
    EXPECT_EQ(units(AdKind::Interstitial), c.tried);
    EXPECT_FALSE(manager().isInterLoading);
    EXPECT_EQ(manager().interstitial != nullptr, c.loaded);
    if (c.loaded) return;
    // Asking for availability also starts a new load when there is no ad, and the request is
    // recorded without a frame having to run.
    EXPECT_FALSE(manager().isInterstitialAdAvailable());
    // With three ids tried, index 3 is the fourth request, which must be A again. If no fourth
    // request was made, at() throws and the test fails.
    EXPECT_EQ(units(AdKind::Interstitial).at(c.tried.size()), "A");
}

INSTANTIATE_TEST_SUITE_P(Ads, IdLists,
                         ::testing::Values(FallThrough{"first_fills", {1, 1, 1}, {"A"}, true},
                                           FallThrough{"third_fills", {0, 0, 1}, {"A", "B", "C"}, true},
                                           FallThrough{"none_fills", {0, 0, 0}, {"A", "B", "C"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, OneLoadOfAKindIsInFlightAtATime) {
    // One second outlasts the half second in services(), so the first interstitial is still
    // loading when the extra calls come.
    adnet::primary::network().config().latencyOverride = 1.0;
    services();
    ASSERT_TRUE(manager().isInterLoading);
    manager().LoadInterstitialAd();
    manager().LoadInterstitialAd();
    EXPECT_EQ(requests(AdKind::Interstitial).size(), 1u);
    // Two banner requests while the first loads: one request, and that banner shows.
    manager().ShowBannerAd(game::AdSize::Banner, game::AdPosition::Top);
    manager().ShowBannerAd(game::AdSize::Banner, game::AdPosition::Top);
    EXPECT_EQ(requests(AdKind::Banner).size(), 1u);
    // Longer than the one-second latency, so the single banner request has been answered by now.
    seconds(1.2);
    EXPECT_EQ(adnet::overlay::state()["banners"].size(), 1u);
    EXPECT_FALSE(manager().isBannerLoading);
}

// Pairs the saved consent with the text the requests must carry. The two are opposites: npa "1"
// asks for non-personalised ads, so consent 1 expects "0".
struct Consent {
    int stored;
    const char* npa;
};
class NonPersonalised : public AdsTest, public ::testing::WithParamInterface<Consent> {};

TEST_P(NonPersonalised, EveryRequestCarriesNpaFromTheStoredConsent) {
    // Stored before services(), because starting the network is what reads the consent and logs
    // it.
    game::progress::set(game::progress::keys::setConsent, GetParam().stored);
    services();
    manager().ShowBannerAd(game::AdSize::Banner, game::AdPosition::Top);
    seconds(0.3);
    auto all = adnet::primary::network().requests();
    // Without a minimum count the loop below would pass on an empty list. The app-open request
    // counts too: a fill rate of 0 refuses the ad but still records the request.
    ASSERT_GE(all.size(), 4u);  // app-open, interstitial, rewarded, banner
    // App-open requests carry "1" whatever was stored, so with consent 1 they differ from the
    // other three kinds.
    for (auto& r : all)
        EXPECT_EQ(r.extras.at("npa"), r.kind == AdKind::AppOpen ? "1" : GetParam().npa)
            << adnet::kindName(r.kind);
    EXPECT_TRUE(engine::log::contains("Initialized with consent : " + std::to_string(GetParam().stored)));
}

INSTANTIATE_TEST_SUITE_P(Ads, NonPersonalised, ::testing::Values(Consent{0, "1"}, Consent{1, "0"}));

TEST_F(AdsTest, TheRewardIsPaidInTheFrameAfterTheEventOnceAndTheNextVideoLoads) {
    services();
    ASSERT_TRUE(manager().isRewardedAdAvailable());
    int paid = 0;
    game::VantorAdsManager::ShowRewardedAd([&] { paid++; });
    step();
    ASSERT_EQ(showing(), "rewarded");
    EXPECT_FALSE(game::AppOpenAdManager::_bShowOpenAppNow);
    // An empty string means the overlay accepted the action; a refusal returns some text, as the
    // early close in the next test shows.
    ASSERT_EQ(adnet::overlay::completeShowing(), "");
    // The first search stops in the frame that logs the event. If the payment were logged in that
    // same frame, the second search would return at once with an equal number, so a difference of
    // exactly 1 proves the one-frame delay.
    long earned = stepUntilLogged("HandleRewardedAdRewarded event received", 5);
    long given = stepUntilLogged("Giving Reward", 5);
    // Rules out the -1 of a line that never came, which would make the comparison below
    // meaningless.
    ASSERT_GT(earned, 0);
    EXPECT_EQ(given, earned + 1);
    EXPECT_EQ(paid, 1);
    auto rewarded = requests(AdKind::Rewarded);
    EXPECT_EQ(rewarded.size(), 2u);  // the next video is on its way
    ASSERT_EQ(adnet::overlay::closeShowing(), "");
    // The two waits close in on the moment app-open ads are allowed again, about 3 s after the
    // close: still barred at 2.8 s, allowed at 3.2 s.
    seconds(2.8);
    EXPECT_FALSE(game::AppOpenAdManager::_bShowOpenAppNow);
    seconds(0.4);
    EXPECT_TRUE(game::AppOpenAdManager::_bShowOpenAppNow);
    // Leaves time for a second payment to turn up before the count is checked again.
    seconds(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(engine::AudioListener::volume, 1.f);
}

TEST_F(AdsTest, AVideoClosedBeforeItsEndPaysNothing) {
    services();
    int paid = 0;
    game::VantorAdsManager::ShowRewardedAd([&] { paid++; });
    // The close is refused after 2 s and accepted after 2 + 4 = 6 s, so the close button appears
    // somewhere between the two.
    seconds(2);
    EXPECT_NE(adnet::overlay::closeShowing(), "");  // no close button yet
    seconds(4);
    EXPECT_EQ(adnet::overlay::closeShowing(), "");
    seconds(2);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(engine::log::contains("Giving Reward"));
    EXPECT_TRUE(engine::log::contains("HandleRewardedAdClosed event received"));
}

// ---- banners through the facade

TEST_F(AdsTest, BannerRequestsHideBothSlotsThenShowThroughTheLargeSlotInRealTime) {
    services();
    // Lines logged during the start must not satisfy the searches below.
    engine::log::clearHistory();
    engine::Time::setTimeScale(0);  // a paused game still gets its banner on time
    double t0 = engine::Time::realTime();
    game::ads::ShowBanner();
    EXPECT_TRUE(engine::log::contains("HideBanner Called"));
    // No frame has run since the request, so the first slot is hidden inside the call itself while
    // the second still waits its turn.
    EXPECT_FALSE(engine::log::contains("HideLargeBanner Called"));
    // A value of -1 means not seen yet; if the line never appears, it stays and fails the
    // comparison with the expected time.
    double hidLarge = -1, shown = -1;
    for (int i = 0; i < 30; i++) {
        step();
        double t = engine::Time::realTime() - t0;
        if (hidLarge < 0 && engine::log::contains("HideLargeBanner Called")) hidLarge = t;
        if (shown < 0 && engine::log::contains("ShowLargeBanner Called")) shown = t;
    }
    // Log lines are noticed only after a whole frame, so a time may be off by one frame. The steps
    // are due at 0.05 s (3 frames) and 0.2 s (12 frames), and the extra 1e-6 absorbs rounding.
    EXPECT_NEAR(hidLarge, 0.05, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(shown, 0.2, 1.0 / 60 + 1e-6);
    // The slot does not decide the size: here Big holds an ordinary banner at the top, while
    // ShowBigBanner in the next test leaves the same value with a medium rectangle at the top
    // right.
    EXPECT_EQ(game::AdsWrapper::instance->_currentBanner, game::CurrentBanner::Big);
    auto banners = adnet::overlay::state()["banners"];
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]["size"], "banner");
    EXPECT_EQ(banners[0]["position"], "top");
    game::ads::HideAllBanner();
    step();
    EXPECT_TRUE(adnet::overlay::state()["banners"].empty());
}

TEST_F(AdsTest, AnAppOpenAdTakesTheBannerDownAndPutsTheSameOneBack) {
    services();
    game::ads::ShowBigBanner();
    seconds(0.5);
    auto& wrapper = *game::AdsWrapper::instance;
    ASSERT_EQ(wrapper._currentBanner, game::CurrentBanner::Big);
    // Calls the wrapper's hide and restore pair directly, with no app-open ad involved. The
    // restored banner is recognised by its size and position.
    wrapper.HideCurrentBanner();
    step();
    EXPECT_TRUE(adnet::overlay::state()["banners"].empty());
    wrapper.ShowPreviousCurrentBanner();
    seconds(0.5);
    auto banners = adnet::overlay::state()["banners"];
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]["size"], "medium_rectangle");
    EXPECT_EQ(banners[0]["position"], "top_right");
}

// ---- app-open ads

struct Return {
    double after;  // seconds after the interstitial closed
    bool shows;
};
class AppOpenGuard : public AdsTest, public ::testing::WithParamInterface<Return> {};

TEST_P(AppOpenGuard, ReturningSoonAfterAnInterstitialShowsNoAppOpenAd) {
    // Must be set before services(), since the first app-open request goes out during the start.
    adnet::primary::network().config().fillRate[AdKind::AppOpen] = 1;
    services();
    ASSERT_EQ(showing(), "app_open");  // the first of the run shows as soon as it loads
    ASSERT_EQ(adnet::overlay::closeShowing(), "");
    seconds(0.5);
    game::ads::ShowInterstitia();
    step(2);
    ASSERT_EQ(showing(), "interstitial");
    seconds(5.1);
    // The close has to succeed here, because the delay under test counts from this moment.
    ASSERT_EQ(adnet::overlay::closeShowing(), "");
    seconds(GetParam().after);
    // Pausing and resuming stands for the player leaving the game and coming back.
    engine::World::get().applicationPause(true);
    engine::World::get().applicationPause(false);
    step(2);
    EXPECT_EQ(showing(), GetParam().shows ? "app_open" : "");
    EXPECT_TRUE(
        engine::log::contains(GetParam().shows ? "_bShowOpenAppNow : True" : "_bShowOpenAppNow : False"));
}

// The two delays lie on either side of the hold: 1.0 s after the close is too soon, 3.5 s is late
// enough.
INSTANTIATE_TEST_SUITE_P(Ads, AppOpenGuard, ::testing::Values(Return{1.0, false}, Return{3.5, true}));

// ---- the fallback network

class FallbackFreeze : public AdsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FallbackFreeze, ItsAdFreezesPlayAndGivesTheClockAndSoundBackAsTheyWere) {
    adnet::backup::network().config().mode = QaMode::AlwaysFill;
    // Set before the start, so the ad already finds this clock when it freezes play.
    engine::Time::setTimeScale(GetParam());
    services();  // the fallback network loads one interstitial at start and shows it
    EXPECT_TRUE(engine::log::contains("Backup Ads initialization complete."));
    EXPECT_TRUE(engine::log::contains("OnBackupAdsAdLoaded"));
    ASSERT_EQ(showing(), "interstitial");
    EXPECT_EQ(adnet::overlay::state()["full_screen"]["network"], "backup");
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(engine::AudioListener::volume, 0.f);
    seconds(5.1);
    ASSERT_EQ(adnet::overlay::closeShowing(), "");
    step(3);
    EXPECT_TRUE(engine::log::contains("OnBackupAdsShowComplete COMPLETED"));
    EXPECT_EQ(engine::Time::timeScale(), GetParam());
    EXPECT_EQ(engine::AudioListener::volume, 1.f);
}

// The case of 0 tells restoring apart from simply writing 1: a game that was paused before the ad
// must still be paused after it.
INSTANTIATE_TEST_SUITE_P(Ads, FallbackFreeze, ::testing::Values(1.f, 0.f));

TEST_F(AdsTest, TheFallbackStandsInForAMissingInterstitialAndRewardsOnlyAWatchedVideo) {
    adnet::primary::network().config().mode = QaMode::NeverFill;
    services();
    // Switched on only after the start; otherwise the fallback's own first interstitial would
    // already be showing, as in the test above.
    adnet::backup::network().config().mode = QaMode::AlwaysFill;
    game::ads::ShowInterstitia();
    seconds(0.3);
    EXPECT_EQ(adnet::overlay::state()["full_screen"]["unit"], "Interstitial_Android");
    adnet::overlay::skipShowing();
    step(3);

    // There is no separate show call: loading alone ends with the video on screen.
    game::BackupAdsHandler::Instance->LoadRewardedAd();
    seconds(0.3);
    ASSERT_EQ(showing(), "rewarded");
    adnet::overlay::skipShowing();
    step(3);
    EXPECT_TRUE(engine::log::contains("OnBackupAdsShowComplete SKIPPED"));
    // The skipped video has to come before the completed one. The log is not cleared between them,
    // so after a paid video this absence could no longer be checked.
    EXPECT_FALSE(engine::log::contains("rewared Player"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);

    game::BackupAdsHandler::Instance->LoadRewardedAd();
    seconds(0.3);
    adnet::overlay::completeShowing();
    adnet::overlay::closeShowing();
    step(3);
    // The text must match the logged line letter for letter, so its spelling can change only
    // together with the handler's.
    EXPECT_TRUE(engine::log::contains("rewared Player"));
    EXPECT_TRUE(engine::log::contains("RewardedAdSuccessCalled"));
}

// ---- rewards

struct Reward {
    const char* name;
    int coins;
    // Empty where the reward leaves the label untouched: the menu's coins are paid without writing
    // this text.
    const char* coinText;
};
class Rewards : public AdsTest, public ::testing::WithParamInterface<Reward> {};

TEST_P(Rewards, AWatchedVideoPaysTheCoinsOfItsRewardName) {
    // A starting balance makes the sum visible: 1000 + 500 must give a balance and a label of
    // 1500, while an unknown name leaves 1000 even though its video is watched to the end.
    game::progress::set(game::progress::keys::TotalCoins, 1000);
    auto* ui = engine::GameObject::create("UIController");
    auto* text = engine::GameObject::create("CoinText", ui)->addComponent<engine::ui::Text>();
    // The label is linked before any reward can be paid, so the payment finds it in place.
    ui->addComponent<game::UIController>()->CoinText = text;
    services();
    auto* rewards = engine::findObjectOfType<game::RewardedAdsManager>();
    ASSERT_TRUE(rewards);
    rewards->CallReward(GetParam().name);
    step();
    ASSERT_EQ(showing(), "rewarded");
    adnet::overlay::completeShowing();
    step(3);
    adnet::overlay::closeShowing();
    step(3);
    EXPECT_EQ(game::progress::get(game::progress::keys::TotalCoins), 1000 + GetParam().coins);
    EXPECT_EQ(text->text, GetParam().coinText);
}

INSTANTIATE_TEST_SUITE_P(Ads, Rewards,
                         ::testing::Values(Reward{"MainMenuCoins", 500, ""},
                                           Reward{"LevelCompleteCoins", 500, "1500"},
                                           Reward{"SomethingElse", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AVideoPaysTheRewardOfTheButtonPressedLast) {
    services();
    // The reward name is a static, so this local object, attached to no game object, shares it
    // with the manager in the scene.
    game::RewardedAdsManager rewards;
    rewards.CallReward("SomethingElse");
    step();
    ASSERT_EQ(showing(), "rewarded");
    // This call changes only the pending name, so the video already playing pays 500 instead of
    // the 0 of the first name.
    rewards.CallReward("MainMenuCoins");  // no second video while one plays
    adnet::overlay::completeShowing();
    step(3);
    EXPECT_EQ(game::progress::get(game::progress::keys::TotalCoins), 500);
}

// ---- networks that fail

TEST_F(AdsTest, NetworksThatNeverAnswerOrFailToShowNeverStallTheGame) {
    for (QaMode mode : {QaMode::NeverAnswer, QaMode::FailOnShow}) {
        SCOPED_TRACE(adnet::modeName(mode));
        // SetUp runs once per test, not once per mode, so the second pass has to clear the world
        // and the log itself.
        engine::World::get().reset();
        engine::log::clearHistory();
        adnet::primary::network().config().mode = mode;
        adnet::backup::network().config().mode = mode;
        adnet::primary::network().config().fillRate[AdKind::AppOpen] = 1;
        adnet::primary::network().config().latencyOverride = 0.1;
        adnet::backup::network().config().latencyOverride = 0.1;
        services();
        // Asks for an interstitial, a video, a banner and an app-open ad with no frame in between,
        // so their failures overlap.
        game::ads::ShowInterstitia();
        game::RewardedAdsManager rewards;
        rewards.CallReward("MainMenuCoins");
        game::ads::ShowBanner();
        engine::World::get().applicationPause(true);
        engine::World::get().applicationPause(false);
        // Long enough for delayed retries and restores to run before the clock, the sound and the
        // coins are checked.
        seconds(10);
        EXPECT_EQ(showing(), "");
        EXPECT_EQ(engine::Time::timeScale(), 1.f);
        EXPECT_EQ(engine::AudioListener::volume, 1.f);
        EXPECT_EQ(game::progress::get(game::progress::keys::TotalCoins), 0);
        // A network that never answers has no ad to show, so a show failure can be logged only in
        // the other mode.
        if (mode == QaMode::FailOnShow) {
            EXPECT_TRUE(engine::log::contains("OnBackupAdsShowFailure"));
        }
    }
}

// ---- single copies

TEST_F(AdsTest, ASceneLoadedAgainBringsCopiesThatStepAside) {
    services();
    auto* wrapper = game::AdsWrapper::instance.get();
    auto* master = game::AdsMaster::Instance.get();
    auto* manager = AdNetworkManager::adManager.get();
    // Marks the first wrapper: a copy that replaced it or reset its state would lose this value.
    wrapper->_currentBanner = game::CurrentBanner::Big;
    engine::World::get().replaceActiveScene("again", 1);
    // Cleared so that the initialisation line checked at the end can come only from the second
    // start.
    engine::log::clearHistory();
    services();
    EXPECT_EQ(game::AdsWrapper::instance.get(), wrapper);
    EXPECT_EQ(wrapper->_currentBanner, game::CurrentBanner::Big);
    EXPECT_EQ(AdNetworkManager::adManager.get(), manager);
    EXPECT_EQ(game::AdsMaster::Instance.get(), master);
    EXPECT_EQ(engine::findObjectsOfType<game::AdsWrapper>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<AdNetworkManager>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<game::BackupAdsHandler>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<game::AppOpenAdManager>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<game::AdsMaster>().size(), 2u);  // the later one stays, unregistered
    EXPECT_TRUE(engine::log::contains("Advertisement is Initialized"));
}

}  // namespace

namespace {

struct PanelButton {
    const char* name;
    const char* prefab;
    const char* button;  // below the prefab's root
    int coins;
};
class PanelVideos : public AdsTest, public ::testing::WithParamInterface<PanelButton> {};

// The menu's video buttons, as their prefabs bind them: the store's free coins pay 500, the
// daily panel's video pays the selected day's amount once more.
TEST_P(PanelVideos, TheButtonPlaysAVideoThatPaysItsReward) {
    services();
    engine::GameObject* panel = engine::instantiate(GetParam().prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(panel);
    step(2);
    engine::GameObject* button = panel->findChild(GetParam().button);
    ASSERT_TRUE(button) << GetParam().button;
    // One inactive parent is enough to keep the button inactive, so the whole chain up to the root
    // is switched on.
    for (engine::GameObject* o = button; o; o = o->parent()) o->setActive(true);  // the panel is open
    step();
    // The daily panel has selected day 3 of its amounts.
    for (auto* c : engine::findObjectsOfType<engine::Behaviour>(true))
        if (c->typeName() == "DailyRewared") {
            engine::ReadContext ctx = engine::liveContext("test");
            // The field is written by name through the registry, so the component's type is not
            // needed here. Day 3 must pay 300, the third amount, so days count from 1.
            engine::Registry::get().setField(*c, "rewaredNo", 3, ctx);
            engine::Registry::get().setField(*c, "dailyCoinsRewaredList", {100, 200, 300, 400, 500, 600, 700},
                                             ctx);
        }
    // The payment is measured as a difference, so it does not depend on the balance the panel
    // starts with.
    int before = game::progress::get(game::progress::keys::TotalCoins);
    ASSERT_TRUE(button->getComponent<engine::ui::Button>()->click());
    step();
    ASSERT_EQ(showing(), "rewarded");
    // The video is completed and closed with no frame between, so the reward must survive the ad
    // disappearing before the game has handled it.
    adnet::overlay::completeShowing();
    adnet::overlay::closeShowing();
    step(3);
    EXPECT_EQ(game::progress::get(game::progress::keys::TotalCoins) - before, GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Ads, PanelVideos,
                         ::testing::Values(PanelButton{"store", "menu_weapon_store", "Header/FreeCoins", 500},
                                           PanelButton{"daily", "menu_daily_reward",
                                                       "DailyPanel/Window/WatchVideo", 300}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
