/*
 * Sits between the placements and VantorAdsManager and keeps track of which banner is up. Showing
 * a banner first hides both slots, then shows the new one after a short delay and records its
 * kind, size and position. HideCurrentBanner and ShowPreviousCurrentBanner use that record to take
 * a banner away and bring it back. Rewarded videos are checked with AdNetworkManager before they
 * are requested.
 */
#include "ads/ads_wrapper.h"

#include "ads/ad_network_manager.h"
#include "ads/backup_ads_handler.h"
#include "engine/core/log.h"
#include "progress/progress.h"

namespace game {

engine::Ref<AdsWrapper> AdsWrapper::instance;

void AdsWrapper::start() {
    // A later copy removes itself and returns before InitializeAds, so it does not initialise the
    // ads again.
    if (instance && instance.get() != this) {
        gameObject().setActive(false);
        engine::destroy(&gameObject());
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(&gameObject());
    // Consent counts when the stored value is exactly 1. A missing entry reads as 0, which means
    // no consent.
    bool consent = progress::get(progress::keys::setConsent, 0) == 1;
    VantorAdsManager::InitializeAds(consent, [] {
        engine::log::info("Initialized with consent : ", progress::get(progress::keys::setConsent, 0));
    });
}

void AdsWrapper::ShowBanner(AdSize size, AdPosition position) {
    HideAllBanner();
    // The delay of 0.11 is longer than the 0.05 after which HideAllBanner hides the big slot.
    // Shown earlier, the banner would have its _currentBanner record reset to Nothing by that late
    // hide.
    invoke(
        [this, size, position] {
            VantorAdsManager::ShowBannerAd(size, position);
            _currentBanner = CurrentBanner::Smart;
            _prevoisAdSize = size;
            _prevoisAdPos = position;
        },
        0.11, true, "ShowBanner");
}

// Must also wait longer than 0.05, here 0.2, because the delayed hide acts on this very slot and
// would remove the new banner.
void AdsWrapper::ShowBigBanner(AdSize size, AdPosition position) {
    HideAllBanner();
    invoke(
        [this, size, position] {
            VantorAdsManager::ShowRectBanner(size, position);
            _currentBanner = CurrentBanner::Big;
            // Both kinds share this one pair, so it describes the banner shown last. It is written
            // when the banner is requested, not when the delay starts.
            _prevoisAdSize = size;
            _prevoisAdPos = position;
        },
        0.2, true, "ShowBigBanner");
}

void AdsWrapper::HideBanner() {
    VantorAdsManager::HideBannerAd();
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::HideBigBanner() {
    VantorAdsManager::HideLargeBanner();
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::HideAllBanner() {
    HideBanner();
    // The small slot goes at once and the big one 0.05 later. Any show that follows has to be
    // timed after this.
    invoke([this] { HideBigBanner(); }, 0.05, true, "HideBigBanner");
    _currentBanner = CurrentBanner::Nothing;
}

void AdsWrapper::ShowInterstitial() {
    VantorAdsManager::ShowInterstitialAd();
}

// Notes the banner's kind before hiding it, since the hide methods reset _currentBanner. A second
// call in a row finds Nothing and overwrites the note, so there is no banner left to bring back.
void AdsWrapper::HideCurrentBanner() {
    switch (_currentBanner) {
        case CurrentBanner::Nothing:
            _previousBanner = CurrentBanner::Nothing;
            // Both slots are hidden even though none is recorded.
            HideAllBanner();
            break;
        case CurrentBanner::Smart:
            _previousBanner = CurrentBanner::Smart;
            HideBanner();
            break;
        case CurrentBanner::Big:
            _previousBanner = CurrentBanner::Big;
            HideBigBanner();
            break;
    }
    _currentBanner = CurrentBanner::Nothing;
}

// Shows the noted banner again with its last size and position, unless RespawnPreviousBanner is
// off. The note is not cleared, so another call shows the same banner again.
void AdsWrapper::ShowPreviousCurrentBanner() {
    if (!RespawnPreviousBanner) return engine::log::info("we will show their ads again");
    switch (_previousBanner) {
        case CurrentBanner::Nothing:
            engine::log::info("No Ad to show");
            break;
        case CurrentBanner::Smart:
            ShowBanner(_prevoisAdSize, _prevoisAdPos);
            break;
        case CurrentBanner::Big:
            ShowBigBanner(_prevoisAdSize, _prevoisAdPos);
            break;
    }
    engine::log::info("we will show their ads again");
}

void AdsWrapper::RewardedAdSuccessCalled() {
    engine::log::info("RewardedAdSuccessCalled");
    _txtStatus = "Implement your reward here OR call from here";
}

void AdsWrapper::RewardedAdNotAvailable() {
    engine::log::info("rewarded ad not available, show UI accordingly");
}

void AdsWrapper::ShowRewardedAd() {
    // This id goes into the log line; the manager takes its ad unit from its own list.
    std::string id = BackupAdsHandler::Instance ? BackupAdsHandler::Instance->Rewarded_ID : std::string();
    engine::log::info("id utha b paya kia? : ", id);
    auto* manager = AdNetworkManager::sharedManager();
    // The check also starts a load when no video is ready, so a later attempt may succeed.
    if (!manager || !manager->isRewardedAdAvailable()) {
        _txtStatus = "Show rewarded video not available popup";
        return;
    }
    // The reward is paid on a later frame, when this wrapper may be gone, so the callback holds a
    // Ref and tests it.
    engine::Ref<AdsWrapper> self(this);
    VantorAdsManager::ShowRewardedAd([self] {
        if (self) self->RewardedAdSuccessCalled();
    });
}

void AdsWrapper::TestingBannerButton() {
    ShowBanner(AdSize::Banner, AdPosition::Top);
}
void AdsWrapper::TestingBigBannerButton() {
    ShowBigBanner(AdSize::MediumRectangle, AdPosition::Top);
}
void AdsWrapper::ThoraAlagSeCallKAro() {
    // Goes straight to the manager: no hide comes first, there is no delay, and _currentBanner is
    // not updated.
    VantorAdsManager::ShowRectBanner(AdSize::MediumRectangle, AdPosition::Top);
}

ENGINE_REGISTER(AdsWrapper)
void AdsWrapper::describe(engine::Describe<AdsWrapper>& d) {
    d.field("_txtStatus", &AdsWrapper::_txtStatus)
        .field("RespawnPreviousBanner", &AdsWrapper::RespawnPreviousBanner)
        .field("_currentBanner", &AdsWrapper::_currentBanner)
        .field("_previousBanner", &AdsWrapper::_previousBanner)
        .field("_prevoisAdSize", &AdsWrapper::_prevoisAdSize)
        .field("_prevoisAdPos", &AdsWrapper::_prevoisAdPos)
        .method("HideBanner", &AdsWrapper::HideBanner)
        .method("HideBigBanner", &AdsWrapper::HideBigBanner)
        .method("HideAllBanner", &AdsWrapper::HideAllBanner)
        .method("ShowInterstitial", &AdsWrapper::ShowInterstitial)
        .method("HideCurrentBanner", &AdsWrapper::HideCurrentBanner)
        .method("ShowPreviousCurrentBanner", &AdsWrapper::ShowPreviousCurrentBanner)
        .method("RewardedAdSuccessCalled", &AdsWrapper::RewardedAdSuccessCalled)
        .method("RewardedAdNotAvailable", &AdsWrapper::RewardedAdNotAvailable)
        .method("ShowRewardedAd", &AdsWrapper::ShowRewardedAd)
        .method("TestingBannerButton", &AdsWrapper::TestingBannerButton)
        .method("TestingBigBannerButton", &AdsWrapper::TestingBigBannerButton)
        .method("ThoraAlagSeCallKAro", &AdsWrapper::ThoraAlagSeCallKAro);
}

}  // namespace game
