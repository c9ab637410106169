/*
 * Loads, shows and replaces the primary network's ads on behalf of one surviving manager.
 * Initialisation comes first: it raises isInitialized and starts an interstitial and a rewarded
 * load, and until then loads and shows return with a log line. The parameterless loads begin a
 * walk through an id list at position 0, the indexed ones do a single step, and the failure
 * handlers take the next step. Network callbacks pass through onMain, so the handlers change the
 * manager's state on the main thread. Full-screen ads also switch AppOpenAdManager's flag off when
 * they open and back on through a delayed Lateee.
 */
#include "ads/ad_network_manager.h"

#include "ads/ads_wrapper.h"
#include "ads/app_open_ad_manager.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "platform/adnet/sim_network.h"

namespace game {

using platform::adnet::AdKind;
using platform::adnet::runOnMainThread;
namespace primary = platform::adnet::primary;

// Set by awake or by sharedManager, whichever runs first. It is a Ref, so it is tested before use
// and can be claimed again when it no longer holds a manager.
engine::Ref<AdNetworkManager> AdNetworkManager::adManager;

namespace {
// A handler for the network's thread that runs `f` on the main thread on the manager, if
// it still exists then.
template <class... A, class F>
std::function<void(A...)> onMain(AdNetworkManager* self, F f) {
    // The Ref stands in for the raw pointer because the network may answer long after this call,
    // when the manager may have been destroyed.
    engine::Ref<AdNetworkManager> ref(self);
    return [ref, f](A... args) {
        // The inner lambda owns copies of f and the arguments, so the handler still runs whole if
        // the ad has its handlers cleared or is destroyed meanwhile. The Ref is tested here, on
        // the main thread, just before use and not when the network calls.
        runOnMainThread([ref, f, args...] {
            if (AdNetworkManager* m = ref.get()) f(*m, args...);
        });
    };
}

// Tells the wrapper that no rewarded video can be had. Without a registered wrapper the notice is
// dropped.
void rewardedNotAvailable() {
    if (AdsWrapper::instance) AdsWrapper::instance->RewardedAdNotAvailable();
}
}  // namespace

void AdNetworkManager::log(const std::string& message) const {
    engine::log::info(TAG, message);
}

// Returns the registered manager, or adopts one found in the world when a caller gets here before
// its awake has run. Adoption repeats awake's own steps, and awake then finds itself registered
// and skips both of its branches. The result is null when the world holds no manager, so callers
// must test it.
AdNetworkManager* AdNetworkManager::sharedManager() {
    if (adManager) return adManager.get();
    auto* found = engine::findObjectOfType<AdNetworkManager>(true);
    if (!found) return nullptr;
    adManager = found;
    engine::dontDestroyOnLoad(&found->gameObject());
    engine::Screen::setSleepTimeout(-1);
    return found;
}

// The first manager to register stays. A later copy switches its object off and destroys it,
// leaving adManager and the ads already loaded untouched.
void AdNetworkManager::awake() {
    if (_bTestAds) EnablingTestAds();
    if (!adManager) {
        adManager = this;
        engine::dontDestroyOnLoad(&gameObject());
        engine::Screen::setSleepTimeout(-1);
    } else if (adManager.get() != this) {
        gameObject().setActive(false);
        engine::destroy(&gameObject());
    }
}

void AdNetworkManager::onDestroy() {
    // The ads it holds must not call back into a manager that is gone.
    if (interstitial) interstitial->clearHandlers();
    if (rewardedAd) rewardedAd->clearHandlers();
    // A video on the screen may no longer be rewardedAd, because the next load can have replaced
    // it, so it is cleared separately. When both point to the same ad, it is simply cleared twice.
    if (rewardedOnScreen_) rewardedOnScreen_->clearHandlers();
    if (bannerView) bannerView->clearHandlers();
    if (largeBannerView) largeBannerView->clearHandlers();
}

// Replaces the configured lists with one test id each, so a failed load has no further id to fall
// through to. awake calls it before any load can start, and a later call takes effect with the
// next request.
void AdNetworkManager::EnablingTestAds() {
    interID = {primary::testAdUnit(AdKind::Interstitial)};
    bannerID = {primary::testAdUnit(AdKind::Banner)};
    BigBannerID = {primary::testAdUnit(AdKind::Banner)};
    rewardedID = {primary::testAdUnit(AdKind::Rewarded)};
}

primary::AdRequest AdNetworkManager::request() const {
    primary::AdRequest r;
    // Consent given sends "0" and consent withheld sends "1". The value is read when each request
    // is built, so a change of consent does not reach a load already in flight.
    r.addExtra("npa", consent ? "0" : "1");
    return r;
}

void AdNetworkManager::scheduleLateee() {
    // The app-open flag returns after a delay of 3.0 and not at the moment the full-screen ad
    // ends.
    invoke([this] { Lateee(); }, 3.0, false, "Lateee");
}

void AdNetworkManager::Lateee() {
    AppOpenAdManager::_bShowOpenAppNow = true;
}

// ---- initialisation

void AdNetworkManager::initializeAds(bool consentGiven, std::function<void()> callBack) {
    log("InitializationCalling");
    // Stored before the network starts, because the loads begun by OnInitSuccess build their
    // requests from it.
    consent = consentGiven;
    engine::Ref<AdNetworkManager> ref(this);
    primary::initialize([ref, callBack] {
        runOnMainThread([ref, callBack] {
            // The manager is marked ready and its first loads are started before the caller's
            // callback runs, so the callback may already use it. The callback runs even if the
            // manager has gone by then, and an empty one is allowed.
            if (AdNetworkManager* m = ref.get()) m->OnInitSuccess();
            if (callBack) callBack();
        });
    });
}

void AdNetworkManager::OnInitSuccess() {
    log("Initialization Successful");
    // Must be raised before the two loads below, which otherwise return at once. Banners are not
    // preloaded: they are requested when shown.
    isInitialized = true;
    LoadInterstitialAd();
    LoadRewardedAd();
}

// ---- interstitials

void AdNetworkManager::LoadInterstitialAd() {
    if (!isInitialized) return log("InterstitialLoad! AdNetwork is Not Initialized yet.");
    // The flag stays up during the whole walk through the ids, so repeated calls neither restart
    // the walk nor send a second request.
    if (isInterLoading) return;
    interIndex = 0;
    LoadInterstitialAd(0);
}

// One step of the walk: drops the ad held now and requests the id at this position. It does not
// look at isInterLoading, since the failure handler calls it while that flag is still up.
void AdNetworkManager::LoadInterstitialAd(int index) {
    if (!isInitialized) return log("InterstitialLoad! AdNetwork is Not Initialized yet.");
    if (interstitial) {
        // Handlers go first, so that destroying the old ad cannot report back as if it were the
        // new one.
        interstitial->clearHandlers();
        interstitial->destroy();
        interstitial.reset();
    }
    // Also catches an empty list, where position 0 is already out of range. The return comes
    // before isInterLoading is raised, so a later call can try again.
    if (index < 0 || index >= int(interID.size()))
        return log("InterstitialAd Load Failed with errorr: no interstitial ad unit id at position " +
                   std::to_string(index));
    // Each request carries its own number. If request 4 is still open when request 5 is made,
    // interLoad_ is 5 and the answer to 4 is ignored when it arrives.
    int load = ++interLoad_;
    primary::FullScreenAd::load(
        AdKind::Interstitial, interID[size_t(index)], request(),
        onMain<std::shared_ptr<primary::FullScreenAd>, std::optional<primary::AdError>>(
            this, [load](AdNetworkManager& m, std::shared_ptr<primary::FullScreenAd> ad,
                         std::optional<primary::AdError> e) {
                if (load != m.interLoad_) return;
                if (ad)
                    m.HandleInterstitialAdLoaded(ad);
                else
                    m.HandleFailedToReceiveInterstitialAd(e ? e->message : "unknown error");
            }));
    isInterLoading = true;
}

// Ends the walk and wires the ad's screen events. They are attached when the ad arrives, before
// ShowInterstitialAd can use it, so its opening and closing are not missed.
void AdNetworkManager::HandleInterstitialAdLoaded(std::shared_ptr<primary::FullScreenAd> ad) {
    isInterLoading = false;
    interstitial = ad;
    ad->OnAdFullScreenContentOpened =
        onMain<>(this, [](AdNetworkManager& m) { m.HandleInterstitialAdOpened(); });
    ad->OnAdFullScreenContentClosed =
        onMain<>(this, [](AdNetworkManager& m) { m.HandleInterstitialAdClosed(); });
    ad->OnAdFullScreenContentFailed =
        onMain<primary::AdError>(this, [](AdNetworkManager& m, primary::AdError e) {
            m.log("InterstitialShow Failed! " + e.message);
            // The ad is spent: the app-open ads may show again, and the next one loads.
            m.scheduleLateee();
            m.LoadInterstitialAd();
        });
    log("HandleInterstitialAdLoaded event received");
}

void AdNetworkManager::HandleFailedToReceiveInterstitialAd(const std::string& message) {
    // With three ids, failures at positions 0 and 1 request positions 1 and 2, and a failure at 2
    // lowers the loading flag. Nothing retries by itself after that: the next parameterless load
    // starts again at 0. The cast to int makes the limit -1 for an empty list instead of a huge
    // unsigned number.
    if (interIndex < int(interID.size()) - 1) {
        interIndex++;
        LoadInterstitialAd(interIndex);
    } else {
        isInterLoading = false;
    }
    log("HandleFailedToReceiveInterstitialAd event received with message: " + message);
}

void AdNetworkManager::HandleInterstitialAdOpened() {
    log("HandleInterstitialAdOpened event received");
    // Holds the app-open ad back while this one covers the screen. The close and failed-to-show
    // handlers schedule its return.
    AppOpenAdManager::_bShowOpenAppNow = false;
}

void AdNetworkManager::HandleInterstitialAdClosed() {
    log("HandleInterstitialAdClosed event received");
    // A shown ad is spent, so its replacement is requested at once. The load also destroys the
    // closed ad.
    LoadInterstitialAd();
    scheduleLateee();
}

// More than a query: when no ad can be shown, it starts a load, so asking early prepares an ad for
// a later show. A load already in flight is left alone.
bool AdNetworkManager::isInterstitialAdAvailable() {
    if (!isInitialized) {
        log("isInterstitialAvailable! AdNetwork is Not Initialized yet.");
        return false;
    }
    if (interstitial && interstitial->canShowAd()) return true;
    LoadInterstitialAd();
    return false;
}

void AdNetworkManager::ShowInterstitialAd() {
    if (!isInitialized) return log("InterstitialShow! AdNetwork is Not Initialized yet.");
    // On a miss nothing is shown now or when the load completes: the caller has to ask again. A
    // true answer guarantees that interstitial is not null.
    if (isInterstitialAdAvailable()) interstitial->show();
}

// ---- rewarded videos

void AdNetworkManager::LoadRewardedAd() {
    if (!isInitialized) return log("RewardedLoad! AdNetwork is Not Initialized yet.");
    if (isRewardedLoading) return;
    rewardedIndex = 0;
    LoadRewardedAd(0);
}

void AdNetworkManager::LoadRewardedAd(int index) {
    if (!isInitialized) return log("RewardedLoad! AdNetwork is Not Initialized yet.");
    // A video still on the screen is left intact so that its close event can arrive. Any other old
    // ad is silenced and destroyed.
    if (rewardedAd && rewardedAd != rewardedOnScreen_) {
        rewardedAd->clearHandlers();
        rewardedAd->destroy();
    }
    // Releases just this reference. For a video on the screen, rewardedOnScreen_ still keeps the
    // ad alive.
    rewardedAd.reset();
    if (index < 0 || index >= int(rewardedID.size()))
        return log("InterstitialAd Load Failed with errorr: no rewarded ad unit id at position " +
                   std::to_string(index));
    // Works like interLoad_, with a separate count, so an interstitial request does not invalidate
    // a rewarded one.
    int load = ++rewardedLoad_;
    primary::FullScreenAd::load(
        AdKind::Rewarded, rewardedID[size_t(index)], request(),
        onMain<std::shared_ptr<primary::FullScreenAd>, std::optional<primary::AdError>>(
            this, [load](AdNetworkManager& m, std::shared_ptr<primary::FullScreenAd> ad,
                         std::optional<primary::AdError> e) {
                if (load != m.rewardedLoad_) return;
                if (ad)
                    m.HandleRewardedAdLoaded(ad);
                else
                    m.HandleRewardedAdFailedToLoad(e ? e->message : "unknown error");
            }));
    isRewardedLoading = true;
}

// Ends the rewarded walk and wires the screen events. The reward itself is not among them: its
// callback is passed to show.
void AdNetworkManager::HandleRewardedAdLoaded(std::shared_ptr<primary::FullScreenAd> ad) {
    isRewardedLoading = false;
    rewardedAd = ad;
    ad->OnAdFullScreenContentOpened =
        onMain<>(this, [](AdNetworkManager& m) { m.HandleRewardedAdOpening(); });
    ad->OnAdFullScreenContentClosed = onMain<>(this, [](AdNetworkManager& m) { m.HandleRewardedAdClosed(); });
    ad->OnAdFullScreenContentFailed = onMain<primary::AdError>(
        this, [](AdNetworkManager& m, primary::AdError e) { m.HandleRewardedAdFailedToShow(e.message); });
    log("HandleRewardedAdLoaded event received");
    engine::log::info("HandleRewardedAdLoaded");
}

void AdNetworkManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    // Same walk as for interstitials: with two ids, a failure at 0 requests position 1, and a
    // failure at 1 lowers the loading flag.
    if (rewardedIndex < int(rewardedID.size()) - 1) {
        rewardedIndex++;
        LoadRewardedAd(rewardedIndex);
    } else {
        isRewardedLoading = false;
    }
    log("HandleRewardedAdFailedToLoad event received with message: " + message);
    engine::log::info("rewarded ad failed");
    rewardedNotAvailable();
    scheduleLateee();
}

void AdNetworkManager::HandleRewardedAdOpening() {
    log("HandleRewardedAdOpening event received");
    engine::log::info("HandleRewardedAdOpening");
    AppOpenAdManager::_bShowOpenAppNow = false;
}

void AdNetworkManager::HandleRewardedAdFailedToShow(const std::string& message) {
    log("HandleRewardedAdFailedToShow event received with message: " + message);
    engine::log::info("HandleRewardedAdFailedToShow");
    // The video did not play, so its action is dropped and cannot be paid by a later reward. No
    // load starts here; the next availability check requests one if the held ad cannot be shown.
    RewardHandle = {};
    rewardedOnScreen_.reset();
    rewardedNotAvailable();
    scheduleLateee();
}

void AdNetworkManager::HandleRewardedAdClosed() {
    log("HandleRewardedAdClosed event received");
    // Gives up the extra hold on the closed video. RewardHandle is left alone, because an earned
    // reward may still be waiting for the next update.
    rewardedOnScreen_.reset();
    scheduleLateee();
}

// Like the interstitial check, it starts a load when it answers false.
bool AdNetworkManager::isRewardedAdAvailable() {
    if (!isInitialized) {
        log("RewaredAvailable! AdNetwork is Not Initialized yet.");
        return false;
    }
    if (rewardedAd && rewardedAd->canShowAd()) return true;
    LoadRewardedAd();
    return false;
}

void AdNetworkManager::ShowRewardedAd(std::function<void()> callback) {
    // Clears a flag left from an earlier video, so that it cannot pay the new callback.
    rewardEarned_->store(false);
    if (!isInitialized) return log("RewardedShow! AdNetwork is Not Initialized yet.");
    // The callback is dropped without being called, and the wrapper gets the notice instead.
    if (!isRewardedAdAvailable()) return rewardedNotAvailable();
    RewardHandle = std::move(callback);
    // The earned reward arrives on the network's thread: it only raises the flag.
    auto flag = rewardEarned_;
    // Held before show, so that a load started while the video plays can recognise it and spare
    // it. The lambda below takes the shared flag and not the manager, so a late reward still
    // writes to live memory after the manager is gone.
    rewardedOnScreen_ = rewardedAd;
    rewardedAd->show([flag](const primary::Reward&) {
        engine::log::info(TAG, "HandleRewardedAdRewarded event received");
        flag->store(true);
    });
}

void AdNetworkManager::update() {
    // Reads and clears the flag in one atomic step, so a reward raised by the network thread at
    // the same moment is either taken now or left for the next frame, not lost.
    if (!rewardEarned_->exchange(false)) return;
    log("Giving Reward");
    // One video, one payment: the action is spent once it has run.
    auto reward = std::move(RewardHandle);
    // Emptied before the action runs, because the action may itself call ShowRewardedAd and store
    // a new callback, which clearing afterwards would wipe out. A moved-from std::function is not
    // guaranteed to be empty, hence the explicit reset.
    RewardHandle = {};
    if (reward) reward();
    // The paid video may still be on the screen, and the indexed load spares it by comparing it
    // with rewardedOnScreen_.
    LoadRewardedAd();
}

// ---- banners

void AdNetworkManager::ShowBannerAd(AdSize size, AdPosition position) {
    if (!isInitialized) return log("BannerShow! AdNetwork is Not Initialized yet.");
    LoadBannerAd(size, position);
}

void AdNetworkManager::ShowLargeBannerAd(AdSize size, AdPosition position) {
    if (!isInitialized) return log("LargeBannerShow! AdNetwork is Not Initialized yet.");
    LoadLargeBannerAd(size, position);
}

void AdNetworkManager::LoadBannerAd(AdSize size, AdPosition position) {
    if (!isInitialized) return log("BannerLoad! AdNetwork is Not Initialized yet.");
    // While a banner request is open, a further show is ignored, its size and position included.
    if (isBannerLoading) return;
    bannerIndex = 0;
    // Size and position are kept because the failure handler needs them to repeat the request with
    // the next id.
    bannerAdSize = size;
    bannerAdPosition = position;
    LoadBannerAd(0, size, position);
}

void AdNetworkManager::LoadLargeBannerAd(AdSize size, AdPosition position) {
    if (!isInitialized) return log("LargeBannerLoad! AdNetwork is Not Initialized yet.");
    if (isBigBannerLoading) return;
    BigBannerIndex = 0;
    largeBannerAdSize = size;
    largeBannerAdPosition = position;
    LoadLargeBannerAd(0, size, position);
}

// Replaces the slot's view with one for the id at this position. The old view goes even when the
// position is out of range, which leaves the slot empty.
void AdNetworkManager::LoadBannerAd(int index, AdSize size, AdPosition position) {
    if (!isInitialized) return log("BannerLoad! AdNetwork is Not Initialized yet.");
    if (bannerView) {
        bannerView->clearHandlers();
        bannerView.reset();
    }
    if (index < 0 || index >= int(bannerID.size()))
        return log("BannerShow! no banner ad unit id at position " + std::to_string(index));
    bannerView = std::make_unique<primary::BannerView>(bannerID[size_t(index)], size, position);
    // The handlers are attached before loadAd, so that a quick answer finds them in place.
    bannerView->OnBannerAdLoaded = onMain<>(this, [](AdNetworkManager& m) { m.HandleBannerAdLoaded(); });
    bannerView->OnBannerAdLoadFailed = onMain<primary::AdError>(
        this, [](AdNetworkManager& m, primary::AdError e) { m.HandleFailedToReceiveBannerAd(e.message); });
    bannerView->OnAdFullScreenContentOpened =
        onMain<>(this, [](AdNetworkManager& m) { m.log("HandleBannerAdOpened event received"); });
    bannerView->OnAdFullScreenContentClosed =
        onMain<>(this, [](AdNetworkManager& m) { m.log("HandleBannerAdClosed event received"); });
    bannerView->loadAd(request());
    isBannerLoading = true;
    engine::log::info("<color=red>===================Banner Request==================</color>");
    // Asked for at once, without waiting for the load's answer; HandleBannerAdLoaded does not call
    // show.
    bannerView->show();
}

// The large slot follows the same steps with its own view, id list, position and loading flag, so
// the two slots can load side by side.
void AdNetworkManager::LoadLargeBannerAd(int index, AdSize size, AdPosition position) {
    if (!isInitialized) return log("LargeBannerLoad! AdNetwork is Not Initialized yet.");
    if (largeBannerView) {
        largeBannerView->clearHandlers();
        largeBannerView.reset();
    }
    if (index < 0 || index >= int(BigBannerID.size()))
        return log("LargebannerShow! no large banner ad unit id at position " + std::to_string(index));
    largeBannerView = std::make_unique<primary::BannerView>(BigBannerID[size_t(index)], size, position);
    largeBannerView->OnBannerAdLoaded =
        onMain<>(this, [](AdNetworkManager& m) { m.HandleLargeBannerAdLoaded(); });
    largeBannerView->OnBannerAdLoadFailed = onMain<primary::AdError>(
        this,
        [](AdNetworkManager& m, primary::AdError e) { m.HandleFailedToReceiveLargeBannerAd(e.message); });
    largeBannerView->OnAdFullScreenContentOpened =
        onMain<>(this, [](AdNetworkManager& m) { m.log("HandleLargeBannerAdOpened event received"); });
    largeBannerView->OnAdFullScreenContentClosed =
        onMain<>(this, [](AdNetworkManager& m) { m.log("HandleLargeBannerAdClosed event received"); });
    largeBannerView->loadAd(request());
    isBigBannerLoading = true;
    engine::log::info(
        "<color=red>===================Large Rectangele Banner Request==================</color>");
    largeBannerView->show();
}

void AdNetworkManager::HandleBannerAdLoaded() {
    isBannerLoading = false;
    log("HandleBannerAdLoaded event received");
}

void AdNetworkManager::HandleFailedToReceiveBannerAd(const std::string& message) {
    // The next id is tried with the remembered size and position. After the last id the flag drops
    // and the slot waits for a new show.
    if (bannerIndex < int(bannerID.size()) - 1) {
        bannerIndex++;
        LoadBannerAd(bannerIndex, bannerAdSize, bannerAdPosition);
    } else {
        isBannerLoading = false;
    }
    log("HandleFailedToReceiveBannerAd event received with message: " + message);
}

void AdNetworkManager::HandleLargeBannerAdLoaded() {
    isBigBannerLoading = false;
    log("HandleLargeBannerAdLoaded event received");
}

void AdNetworkManager::HandleFailedToReceiveLargeBannerAd(const std::string& message) {
    // Advances through BigBannerID independently of the small slot, so one slot's failures do not
    // move the other's position.
    if (BigBannerIndex < int(BigBannerID.size()) - 1) {
        BigBannerIndex++;
        LoadLargeBannerAd(BigBannerIndex, largeBannerAdSize, largeBannerAdPosition);
    } else {
        isBigBannerLoading = false;
    }
    log("HandleFailedToReceiveLargeBannerAd event received with message: " + message);
}

// A slot hidden while its banner loads gives that load up: its late answer is dropped with
// the view, and the next show requests afresh instead of waiting for an answer that will
// never reach a banner.
void AdNetworkManager::HideBannerAd() {
    if (!isInitialized || !bannerView) return;
    bannerView->clearHandlers();
    bannerView.reset();
    isBannerLoading = false;
}

void AdNetworkManager::HideLargeBannerAd() {
    if (!isInitialized || !largeBannerView) return;
    largeBannerView->clearHandlers();
    largeBannerView.reset();
    isBigBannerLoading = false;
}

ENGINE_REGISTER(AdNetworkManager)
void AdNetworkManager::describe(engine::Describe<AdNetworkManager>& d) {
    // The load methods are overloaded, so the casts pick the parameterless versions. isRewarded is
    // a property with its own getter and setter because the value sits in a shared atomic and not
    // in a plain member.
    d.field("_bTestAds", &AdNetworkManager::_bTestAds)
        .field("AppID", &AdNetworkManager::AppID)
        .field("interID", &AdNetworkManager::interID)
        .field("bannerID", &AdNetworkManager::bannerID)
        .field("BigBannerID", &AdNetworkManager::BigBannerID)
        .field("rewardedID", &AdNetworkManager::rewardedID)
        .field("consent", &AdNetworkManager::consent)
        .field("isInitialized", &AdNetworkManager::isInitialized)
        .property<bool>(
            "isRewarded", [](const AdNetworkManager& m) { return m.isRewarded(); },
            [](AdNetworkManager& m, bool v) { m.rewardEarned_->store(v); })
        .field("interIndex", &AdNetworkManager::interIndex)
        .field("rewardedIndex", &AdNetworkManager::rewardedIndex)
        .field("bannerIndex", &AdNetworkManager::bannerIndex)
        .field("BigBannerIndex", &AdNetworkManager::BigBannerIndex)
        .field("isInterLoading", &AdNetworkManager::isInterLoading)
        .field("isRewardedLoading", &AdNetworkManager::isRewardedLoading)
        .field("isBannerLoading", &AdNetworkManager::isBannerLoading)
        .field("isBigBannerLoading", &AdNetworkManager::isBigBannerLoading)
        .method("LoadInterstitialAd",
                static_cast<void (AdNetworkManager::*)()>(&AdNetworkManager::LoadInterstitialAd))
        .method("LoadRewardedAd",
                static_cast<void (AdNetworkManager::*)()>(&AdNetworkManager::LoadRewardedAd))
        .method("isInterstitialAdAvailable", &AdNetworkManager::isInterstitialAdAvailable)
        .method("isRewardedAdAvailable", &AdNetworkManager::isRewardedAdAvailable)
        .method("ShowInterstitialAd", &AdNetworkManager::ShowInterstitialAd)
        .method("EnablingTestAds", &AdNetworkManager::EnablingTestAds)
        .method("Lateee", &AdNetworkManager::Lateee);
}

}  // namespace game
