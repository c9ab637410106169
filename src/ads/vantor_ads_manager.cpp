/*
 * Passes static ad calls on to the one shared AdNetworkManager, fetched anew for each call, so
 * calls made while there is none show nothing. Interstitials alone have a second route, through
 * BackupAdsHandler.
 */
#include "ads/vantor_ads_manager.h"

#include "ads/ad_network_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/backup_ads_handler.h"
#include "engine/core/log.h"

namespace game {

bool VantorAdsManager::m_consent = false;

namespace {
AdNetworkManager* manager() {
    return AdNetworkManager::sharedManager();
}
}  // namespace

void VantorAdsManager::log(const std::string& message) {
    engine::log::info(TAG, message);
}

void VantorAdsManager::InitializeAds(bool consent, std::function<void()> callBack) {
    // Kept even when there is no manager to receive it.
    m_consent = consent;
    if (auto* m = manager()) m->initializeAds(consent, std::move(callBack));
}

void VantorAdsManager::ShowBannerAd(AdSize size, AdPosition position) {
    log("ShowBanner Called");
    if (auto* m = manager()) m->ShowBannerAd(size, position);
}

void VantorAdsManager::HideBannerAd() {
    log("HideBanner Called");
    if (auto* m = manager()) m->HideBannerAd();
}

void VantorAdsManager::ShowRectBanner(AdSize size, AdPosition position) {
    log("ShowLargeBanner Called");
    if (auto* m = manager()) m->ShowLargeBannerAd(size, position);
}

void VantorAdsManager::HideLargeBanner() {
    log("HideLargeBanner Called");
    if (auto* m = manager()) m->HideLargeBannerAd();
}

void VantorAdsManager::ShowRewardedAd(std::function<void()> callback) {
    log("RewardedAd Called");
    auto* m = manager();
    // With no video ready the callback is dropped unrun, and the app-open flag below keeps its
    // value.
    if (!m || !m->isRewardedAdAvailable()) return;
    m->ShowRewardedAd(std::move(callback));
    AppOpenAdManager::_bShowOpenAppNow = false;
}

void VantorAdsManager::ShowInterstitialAd() {
    log("InterstitialAd Called");
    auto* m = manager();
    // The backup is also used when there is no manager at all, not just when the manager has
    // nothing ready.
    if (m && m->isInterstitialAdAvailable())
        m->ShowInterstitialAd();
    else if (BackupAdsHandler::Instance)
        BackupAdsHandler::Instance->LoadInerstitialAd();
}

}  // namespace game
