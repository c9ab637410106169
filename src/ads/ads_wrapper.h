#pragma once
// Keeps track of which banner is up, spaces the network calls with short real-time delays,
// passes the stored consent answer to the network at start and brings a banner back after
// an app-open ad. The first copy to start is registered and survives every scene change.
#include <string>

#include "ads/current_banner.h"
#include "ads/vantor_ads_manager.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class AdsWrapper : public engine::Behaviour {
public:
    static engine::Ref<AdsWrapper> instance;
    static AdsWrapper* Instance() { return instance.get(); }
    static constexpr const char* ConsentValue = "setConsent";

    std::string _txtStatus;
    bool RespawnPreviousBanner = true;
    CurrentBanner _currentBanner = CurrentBanner::Nothing;
    CurrentBanner _previousBanner = CurrentBanner::Nothing;
    AdSize _prevoisAdSize = AdSize::Banner;
    AdPosition _prevoisAdPos = AdPosition::Top;

    void start() override;

    void ShowBanner(AdSize size, AdPosition position);
    void ShowBigBanner(AdSize size, AdPosition position);
    void HideBanner();
    void HideBigBanner();
    void HideAllBanner();
    void ShowInterstitial();
    void HideCurrentBanner();
    void ShowPreviousCurrentBanner();
    void RewardedAdSuccessCalled();
    void RewardedAdNotAvailable();
    // A test screen's entries.
    void ShowRewardedAd();
    void TestingBannerButton();
    void TestingBigBannerButton();
    void ThoraAlagSeCallKAro();

    static void describe(engine::Describe<AdsWrapper>& d);
};

}  // namespace game
