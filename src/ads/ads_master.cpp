/*
 * Passes the game's ad placements on to the current AdsWrapper, choosing the size and position for
 * each. The free functions in ads forward to the registered AdsMaster, which looks the wrapper up
 * on each call and keeps no ad state of its own.
 */
#include "ads/ads_master.h"

#include "ads/ads_wrapper.h"

namespace game {

engine::Ref<AdsMaster> AdsMaster::Instance;

void AdsMaster::awake() {
    if (Instance) return;
    Instance = this;
    engine::dontDestroyOnLoad(&gameObject());
}

void AdsMaster::ShowBanner() {
    // Both banner placements use the wrapper's ShowBigBanner and differ in size and position, so
    // they share one slot.
    if (auto* w = AdsWrapper::Instance()) w->ShowBigBanner(AdSize::Banner, AdPosition::Top);
}
void AdsMaster::ShowBigBanner() {
    if (auto* w = AdsWrapper::Instance()) w->ShowBigBanner(AdSize::MediumRectangle, AdPosition::TopRight);
}
void AdsMaster::ShowInterstitia() {
    if (auto* w = AdsWrapper::Instance()) w->ShowInterstitial();
}
void AdsMaster::HideAllBanner() {
    // Hides both slots at once, whereas the wrapper's own HideAllBanner delays the second.
    if (auto* w = AdsWrapper::Instance()) {
        w->HideBanner();
        w->HideBigBanner();
    }
}

namespace ads {
void ShowBanner() {
    if (AdsMaster::Instance) AdsMaster::Instance->ShowBanner();
}
void ShowBigBanner() {
    if (AdsMaster::Instance) AdsMaster::Instance->ShowBigBanner();
}
void ShowInterstitia() {
    if (AdsMaster::Instance) AdsMaster::Instance->ShowInterstitia();
}
void HideAllBanner() {
    if (AdsMaster::Instance) AdsMaster::Instance->HideAllBanner();
}
}  // namespace ads

ENGINE_REGISTER(AdsMaster)
void AdsMaster::describe(engine::Describe<AdsMaster>& d) {
    d.method("ShowBanner", &AdsMaster::ShowBanner)
        .method("ShowBigBanner", &AdsMaster::ShowBigBanner)
        .method("ShowInterstitia", &AdsMaster::ShowInterstitia)
        .method("HideAllBanner", &AdsMaster::HideAllBanner)
        .method("ShowReward", &AdsMaster::ShowReward)
        .method("GiveReward", &AdsMaster::GiveReward);
}

}  // namespace game
