#include "ads/ads_master.h"

namespace game {

engine::Ref<AdsMaster> AdsMaster::Instance;

namespace {
AdsMaster::Placements& placements() {
    static AdsMaster::Placements p;
    return p;
}
bool& registered() {
    static bool r = false;
    return r;
}
void run(const std::function<void()>& f) {
    if (registered() && f) f();
}
}  // namespace

void AdsMaster::awake() {
    engine::keepSingleCopy(Instance, this);
}

void AdsMaster::ShowBanner() {
    run(placements().showBanner);
}
void AdsMaster::ShowBigBanner() {
    run(placements().showBigBanner);
}
void AdsMaster::ShowInterstitia() {
    run(placements().showInterstitial);
}
void AdsMaster::HideAllBanner() {
    run(placements().hideAllBanner);
}

void AdsMaster::registerAdsObject(Placements p) {
    placements() = std::move(p);
    registered() = true;
}
void AdsMaster::unregisterAdsObject() {
    placements() = {};
    registered() = false;
}
bool AdsMaster::hasAdsObject() {
    return registered();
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
        .method("HideAllBanner", &AdsMaster::HideAllBanner);
}

}  // namespace game
