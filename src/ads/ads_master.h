#pragma once
// The placement front the game's screens call: a banner, the big banner, an interstitial,
// hide all banners. The first copy registers as `Instance` and survives scene loads.
// Until the ad networks are part of the game (no ads object registered), every placement
// does nothing, so screens can call them unconditionally.
#include <functional>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class AdsMaster : public engine::Behaviour {
public:
    static engine::Ref<AdsMaster> Instance;

    void awake() override;

    void ShowBanner();
    void ShowBigBanner();
    void ShowInterstitia();
    void HideAllBanner();
    void ShowReward() {}
    void GiveReward() {}

    // What the placements call once the ads layer exists: the ads object registers these.
    struct Placements {
        std::function<void()> showBanner, showBigBanner, showInterstitial, hideAllBanner;
    };
    static void registerAdsObject(Placements p);
    static void unregisterAdsObject();
    static bool hasAdsObject();

    static void describe(engine::Describe<AdsMaster>& d);
};

// Placements on `AdsMaster.Instance`, doing nothing while there is none.
namespace ads {
void ShowBanner();
void ShowBigBanner();
void ShowInterstitia();
void HideAllBanner();
}  // namespace ads

}  // namespace game
