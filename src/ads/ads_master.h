#pragma once
// The placement front the game's screens call: a banner, the big banner, an interstitial,
// hide all banners. The first copy registers as `Instance` and survives scene loads; a
// later copy (a scene loaded again) stays unregistered and goes with its scene. Every
// placement does nothing until an `AdsWrapper` is registered, so screens call them freely.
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
