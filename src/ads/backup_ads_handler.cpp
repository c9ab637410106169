/*
 * Drives the second network as a chain of callbacks: a finished initialisation loads an
 * interstitial, a finished load shows the ad, and the end of the show restores the clock. Two
 * things are shared with the rest of the game. One is the global time scale, whose earlier value
 * is kept in `timeScaleBefore_` while `froze_` is set. The other is the app-open manager's static
 * flag, which is cleared around an ad and raised again by Lateee, after a delay, once a show has
 * completed or failed.
 */
#include "ads/backup_ads_handler.h"

#include "ads/ads_wrapper.h"
#include "ads/app_open_ad_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {

namespace backup = platform::adnet::backup;

engine::Ref<BackupAdsHandler> BackupAdsHandler::Instance;

void BackupAdsHandler::awake() {
    bool registered = false;
    if (!Instance) {
        Instance = this;
        engine::dontDestroyOnLoad(&gameObject());
        registered = true;
    }
    if (backup::isInitialized())
        engine::log::info("Advertisement is Initialized");
    else
        InitializeAds();
    // Only this component is removed, not its game object, which may carry others. The check on
    // initialisation above runs for a second copy too.
    if (!registered) engine::destroy(this);
}

void BackupAdsHandler::InitializeAds() {
    _gameId = _androidGameId;  // every platform but the iPhone
    engine::Ref<BackupAdsHandler> self(this);
    // The network may answer after this component is gone, so each callback holds a Ref and does
    // nothing once it is empty.
    backup::initialize(_gameId, _testMode,
                       {[self] {
                            if (self) self->OnInitializationComplete();
                        },
                        [self](backup::InitializationError e, const std::string& m) {
                            if (self) self->OnInitializationFailed(e, m);
                        }});
}

backup::LoadListener BackupAdsHandler::loadListener() {
    engine::Ref<BackupAdsHandler> self(this);
    return {[self](const std::string& p) {
                if (self) self->OnBackupAdsAdLoaded(p);
            },
            [self](const std::string& p, backup::LoadError e, const std::string& m) {
                if (self) self->OnBackupAdsFailedToLoad(p, e, m);
            }};
}

// The callbacks are matched by position: failure, start, click, completion. Keep that order when
// changing them.
backup::ShowListener BackupAdsHandler::showListener() {
    engine::Ref<BackupAdsHandler> self(this);
    return {[self](const std::string& p, backup::ShowError e, const std::string& m) {
                if (self) self->OnBackupAdsShowFailure(p, e, m);
            },
            [self](const std::string& p) {
                if (self) self->OnBackupAdsShowStart(p);
            },
            [self](const std::string& p) {
                if (self) self->OnBackupAdsShowClick(p);
            },
            [self](const std::string& p, backup::ShowCompletionState s) {
                if (self) self->OnBackupAdsShowComplete(p, s);
            }};
}

void BackupAdsHandler::LoadInerstitialAd() {
    // A false result is only logged and not retried; the outcome of an accepted request comes
    // through the listener.
    if (!backup::load(Interstitial_ID, loadListener()))
        engine::log::info("Unable to load Backup Interstitial Ad");
}

void BackupAdsHandler::LoadRewardedAd() {
    // The hold on app-open ads begins with the request here, whereas for an interstitial it begins
    // only when the ad has loaded.
    AppOpenAdManager::_bShowOpenAppNow = false;
    if (!backup::load(Rewarded_ID, loadListener())) engine::log::info("Problem loading Rewarded_Android");
}

void BackupAdsHandler::Lateee() {
    AppOpenAdManager::_bShowOpenAppNow = true;
}

void BackupAdsHandler::OnInitializationComplete() {
    engine::log::info("Backup Ads initialization complete.");
    // This load is not a mere preload: OnBackupAdsAdLoaded shows whatever arrives, so the
    // interstitial appears as soon as it is ready.
    LoadInerstitialAd();
}

void BackupAdsHandler::OnInitializationFailed(backup::InitializationError error, const std::string& message) {
    engine::log::info("Backup Ads Initialization Failed: ", backup::name(error), " - ", message);
}

// Interstitial and rewarded ads both come through here; the placement id is passed on so that
// completion can tell them apart.
void BackupAdsHandler::OnBackupAdsAdLoaded(const std::string& placementId) {
    AppOpenAdManager::_bShowOpenAppNow = false;
    engine::log::info("OnBackupAdsAdLoaded");
    // The clock as it runs before the ad covers the screen is what comes back after it.
    if (!froze_) timeScaleBefore_ = engine::Time::timeScale();
    backup::show(placementId, showListener());
}

void BackupAdsHandler::OnBackupAdsFailedToLoad(const std::string& placementId, backup::LoadError error,
                                               const std::string& message) {
    engine::log::info("Error showing Ad Unit ", placementId, ": ", backup::name(error), " - ", message);
}

// A show that fails after a load has kept the app-open ads back; they may come again a
// little later, as after a finished ad, and a clock this handler stopped runs again.
void BackupAdsHandler::OnBackupAdsShowFailure(const std::string&, backup::ShowError, const std::string&) {
    engine::log::info("OnBackupAdsShowFailure");
    // Has no effect when the show failed before its start was reported, since the clock was not
    // stopped then.
    thaw();
    invoke([this] { Lateee(); }, 3.0, false, "Lateee");
}

void BackupAdsHandler::OnBackupAdsShowStart(const std::string&) {
    engine::log::info("OnBackupAdsShowStart");
    // Marks the clock as stopped by this handler. A further ad that loads meanwhile then leaves
    // `timeScaleBefore_` alone: if play ran at 1, the value stays 1 and is not overwritten by the
    // 0 set here.
    froze_ = true;
    engine::Time::setTimeScale(0);
}

void BackupAdsHandler::OnBackupAdsShowClick(const std::string&) {
    engine::log::info("OnBackupAdsShowClick");
}

void BackupAdsHandler::OnBackupAdsShowComplete(const std::string& placementId,
                                               backup::ShowCompletionState state) {
    engine::log::info("OnBackupAdsShowComplete ", backup::name(state));
    // Both conditions are needed: a finished interstitial earns nothing, and neither does a
    // rewarded ad that ends in another state. The reward is given before the clock is restored, so
    // it must not depend on running game time.
    if (placementId == Rewarded_ID && state == backup::ShowCompletionState::COMPLETED) {
        engine::log::info("rewared Player");
        if (AdsWrapper::instance) AdsWrapper::instance->RewardedAdSuccessCalled();
    }
    // Without a reported start there is no stop of ours to undo, so the clock is simply set to 1.
    if (froze_)
        thaw();
    else
        engine::Time::setTimeScale(1);
    invoke([this] { Lateee(); }, 3.0, false, "Lateee");
}

// Play comes back as it was before the ad: a pause or result screen that was frozen stays
// frozen, a running mission runs again.
void BackupAdsHandler::thaw() {
    // Makes the restore happen once per stop, so a later call cannot overwrite a time scale set by
    // other code. A clock that stood at 0 before the ad goes back to 0, one at 1 to 1.
    if (!froze_) return;
    froze_ = false;
    engine::Time::setTimeScale(timeScaleBefore_);
}

ENGINE_REGISTER(BackupAdsHandler)
void BackupAdsHandler::describe(engine::Describe<BackupAdsHandler>& d) {
    // LoadBannerAd is registered although its body is empty, so calling it by name does nothing.
    d.field("_androidGameId", &BackupAdsHandler::_androidGameId)
        .field("_iOSGameId", &BackupAdsHandler::_iOSGameId)
        .field("_gameId", &BackupAdsHandler::_gameId)
        .field("_testMode", &BackupAdsHandler::_testMode)
        .field("Rewarded_ID", &BackupAdsHandler::Rewarded_ID)
        .field("Interstitial_ID", &BackupAdsHandler::Interstitial_ID)
        .method("InitializeAds", &BackupAdsHandler::InitializeAds)
        .method("LoadInerstitialAd", &BackupAdsHandler::LoadInerstitialAd)
        .method("LoadRewardedAd", &BackupAdsHandler::LoadRewardedAd)
        .method("LoadBannerAd", &BackupAdsHandler::LoadBannerAd)
        .method("Lateee", &BackupAdsHandler::Lateee);
}

}  // namespace game
