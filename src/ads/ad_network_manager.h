#pragma once
// The ads plugin's one connection to the primary network: two banner slots, interstitials
// and rewarded videos, each kind loaded from its list of ad unit ids with a fall-through to
// the next id on failure, one load in flight per kind, "npa" from the consent flag. The
// network calls back on its own thread: every handler is handed to the frame loop, except
// the earned reward, which only raises a flag that the next frame turns into the reward.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/vantor_ads_manager.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/adnet/primary.h"

namespace game {

class AdNetworkManager : public engine::Behaviour {
public:
    static constexpr const char* TAG = "Vantor Plugin:: AdNetworkManager:: ";
    static engine::Ref<AdNetworkManager> adManager;

    std::function<void()> RewardHandle;
    bool _bTestAds = false;
    std::string AppID;
    std::vector<std::string> interID, bannerID, BigBannerID, rewardedID;
    std::shared_ptr<platform::adnet::primary::FullScreenAd> interstitial, rewardedAd;
    std::unique_ptr<platform::adnet::primary::BannerView> bannerView, largeBannerView;
    bool consent = false;
    bool isInitialized = false;
    bool isRewarded() const { return rewardEarned_->load(); }
    int interIndex = 0, rewardedIndex = 0, bannerIndex = 0, BigBannerIndex = 0;
    bool isInterLoading = false, isRewardedLoading = false, isBannerLoading = false,
         isBigBannerLoading = false;
    AdSize bannerAdSize = AdSize::Banner, largeBannerAdSize = AdSize::MediumRectangle;
    AdPosition bannerAdPosition = AdPosition::Top, largeBannerAdPosition = AdPosition::Top;

    static AdNetworkManager* sharedManager();
    bool IsInitialized() const { return isInitialized; }

    void awake() override;
    void update() override;
    void onDestroy() override;

    void initializeAds(bool consent, std::function<void()> callBack);
    void OnInitSuccess();
    void EnablingTestAds();

    void ShowBannerAd(AdSize size, AdPosition position);
    void HideBannerAd();
    void ShowLargeBannerAd(AdSize size, AdPosition position);
    void HideLargeBannerAd();
    bool isInterstitialAdAvailable();
    void ShowInterstitialAd();
    bool isRewardedAdAvailable();
    void ShowRewardedAd(std::function<void()> callback);

    void LoadInterstitialAd();
    void LoadInterstitialAd(int index);
    void LoadRewardedAd();
    void LoadRewardedAd(int index);
    void LoadBannerAd(AdSize size, AdPosition position);
    void LoadBannerAd(int index, AdSize size, AdPosition position);
    void LoadLargeBannerAd(AdSize size, AdPosition position);
    void LoadLargeBannerAd(int index, AdSize size, AdPosition position);
    void Lateee();
    void log(const std::string& message) const;

    // The network's events, run on the main thread.
    void HandleInterstitialAdLoaded(std::shared_ptr<platform::adnet::primary::FullScreenAd> ad);
    void HandleFailedToReceiveInterstitialAd(const std::string& message);
    void HandleInterstitialAdOpened();
    void HandleInterstitialAdClosed();
    void HandleRewardedAdLoaded(std::shared_ptr<platform::adnet::primary::FullScreenAd> ad);
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleBannerAdLoaded();
    void HandleFailedToReceiveBannerAd(const std::string& message);
    void HandleLargeBannerAdLoaded();
    void HandleFailedToReceiveLargeBannerAd(const std::string& message);

    static void describe(engine::Describe<AdNetworkManager>& d);

private:
    platform::adnet::primary::AdRequest request() const;
    void scheduleLateee();
    // Network thread: the earned reward is only this flag.
    std::shared_ptr<std::atomic<bool>> rewardEarned_ = std::make_shared<std::atomic<bool>>(false);
    // Answers to a load that a newer one (or a reset) replaced are dropped.
    int interLoad_ = 0, rewardedLoad_ = 0;
    // A video on the screen outlives the manager's move to the next one (the next load
    // starts as soon as the reward is paid), so that its close still arrives.
    std::shared_ptr<platform::adnet::primary::FullScreenAd> rewardedOnScreen_;
};

}  // namespace game
