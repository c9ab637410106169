#pragma once
// The thin static front over the ads plugin's network manager: every call but the first
// writes its line to the log, and interstitials fall back to the second network when the
// primary has none ready.
#include <functional>
#include <string>

#include "platform/adnet/primary.h"

namespace game {

using AdSize = platform::adnet::primary::AdSize;
using AdPosition = platform::adnet::primary::AdPosition;

class VantorAdsManager {
public:
    static constexpr const char* TAG = "Vantor Plugin:: VantorAdsManager:: ";
    static bool m_consent;

    static void InitializeAds(bool consent, std::function<void()> callBack);
    static void ShowBannerAd(AdSize size, AdPosition position);
    static void HideBannerAd();
    static void ShowRectBanner(AdSize size, AdPosition position);
    static void HideLargeBanner();
    static void ShowRewardedAd(std::function<void()> callback);
    static void ShowInterstitialAd();
    static void log(const std::string& message);
};

}  // namespace game
