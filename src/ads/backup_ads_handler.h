#pragma once
// The second ad network, used when the primary has no interstitial ready: it loads a
// placement on request and shows it as soon as it has loaded, freezes play while its ad is
// on the screen, and keeps the app-open ads back while its ads load and show. Its events
// reach this handler on the main thread.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/adnet/backup.h"

namespace game {

class BackupAdsHandler : public engine::Behaviour {
public:
    static engine::Ref<BackupAdsHandler> Instance;

    std::string _androidGameId = "5188201";
    std::string _iOSGameId = "5188200";
    std::string _gameId;
    bool _testMode = true;
    std::string Rewarded_ID = "Rewarded_Android";
    std::string Interstitial_ID = "Interstitial_Android";

    void awake() override;

    void InitializeAds();
    void LoadInerstitialAd();
    void LoadRewardedAd();
    void LoadBannerAd() {}
    void Lateee();

    void OnInitializationComplete();
    void OnInitializationFailed(platform::adnet::backup::InitializationError error,
                                const std::string& message);
    void OnBackupAdsAdLoaded(const std::string& placementId);
    void OnBackupAdsFailedToLoad(const std::string& placementId, platform::adnet::backup::LoadError error,
                                 const std::string& message);
    void OnBackupAdsShowFailure(const std::string& placementId, platform::adnet::backup::ShowError error,
                                const std::string& message);
    void OnBackupAdsShowStart(const std::string& placementId);
    void OnBackupAdsShowClick(const std::string& placementId);
    void OnBackupAdsShowComplete(const std::string& placementId,
                                 platform::adnet::backup::ShowCompletionState state);
    void OnBannerLoaded() {}
    void OnBannerError(const std::string&) {}

    static void describe(engine::Describe<BackupAdsHandler>& d);

private:
    platform::adnet::backup::LoadListener loadListener();
    platform::adnet::backup::ShowListener showListener();
    void thaw();
    bool froze_ = false;
    float timeScaleBefore_ = 1;
};

}  // namespace game
