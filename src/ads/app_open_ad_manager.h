#pragma once
// Shows the primary network's full-screen app-open ad when the player comes back to the
// game, and once as soon as the first one of a run has loaded. `_bShowOpenAppNow` keeps it
// back while another full-screen ad loads or shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/adnet/primary.h"

namespace game {

class AppOpenAdManager : public engine::Behaviour {
public:
    std::vector<std::string> AppOpenID;
    static engine::Ref<AppOpenAdManager> instance;
    static AppOpenAdManager* Instance() { return instance.get(); }
    bool TestAds = false;
    std::shared_ptr<platform::adnet::primary::FullScreenAd> ad;
    bool isShowingAd = false;
    bool firstRunOnly = true;
    int appOpenIndex = 0;
    static bool _bShowOpenAppNow;

    bool IsAdAvailable() const { return ad != nullptr; }

    void onEnable() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    void LoadAd();
    void ShowAdIfAvailable();
    void ShowAppOpen();
    void Abc();
    void Lateee();
    void Debugger(const std::string& message) const;

    static void describe(engine::Describe<AppOpenAdManager>& d);

private:
    void resume();
    int load_ = 0;
    // The ad on the screen stays alive until it is dismissed, even when a newer one has
    // loaded meanwhile into `ad`, so its dismissal always arrives.
    std::shared_ptr<platform::adnet::primary::FullScreenAd> onScreen_;
};

}  // namespace game
