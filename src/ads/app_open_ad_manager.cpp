/*
 * Loads one app-open ad at a time into `ad` and shows it when the game comes back from a pause, if
 * `_bShowOpenAppNow` allows. The network's answers pass through onMain, so the handlers change the
 * manager's state on the main thread. The first load that succeeds shows its ad at once; later
 * ones only fill `ad` for the next return. A closed or failed ad is dropped and the next load
 * begins. The flag is static and is also written by the backup network's handler.
 */
#include "ads/app_open_ad_manager.h"

#include "ads/ads_wrapper.h"
#include "engine/core/log.h"
#include "platform/adnet/sim_network.h"

namespace game {

using platform::adnet::AdKind;
using platform::adnet::runOnMainThread;
namespace primary = platform::adnet::primary;

engine::Ref<AppOpenAdManager> AppOpenAdManager::instance;
bool AppOpenAdManager::_bShowOpenAppNow = false;

namespace {
const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

// The network's handlers run on its thread; this runs `f` on the main thread instead.
template <class... A, class F>
std::function<void(A...)> onMain(AppOpenAdManager* self, F f) {
    // The posted work holds a Ref and tests it again when it runs, because the manager may be gone
    // by then; in that case `f` is skipped. The arguments are captured by value since the
    // network's call has returned by that time.
    engine::Ref<AppOpenAdManager> ref(self);
    return [ref, f](A... args) {
        runOnMainThread([ref, f, args...] {
            if (AppOpenAdManager* m = ref.get()) f(*m, args...);
        });
    };
}
}  // namespace

void AppOpenAdManager::Debugger(const std::string& message) const {
    engine::log::info("VantorPlugin:: ", message);
}

void AppOpenAdManager::onEnable() {
    // The whole list is replaced, so a test run has a single unit at position 0 and no further
    // unit to fall back on.
    if (TestAds) AppOpenID = {primary::testAdUnit(AdKind::AppOpen)};
}

void AppOpenAdManager::start() {
    // A second copy switches off and destroys its own object and returns before loading, so the
    // registered manager keeps its ad and its load count.
    if (instance && instance.get() != this) {
        gameObject().setActive(false);
        engine::destroy(&gameObject());
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(&gameObject());
    LoadAd();
    _bShowOpenAppNow = true;
}

void AppOpenAdManager::onDestroy() {
    // `ad` and `onScreen_` can be the same ad, or two different ones when a newer ad has loaded
    // while the older is showing, so both are cleared.
    if (ad) ad->clearHandlers();
    if (onScreen_) onScreen_->clearHandlers();
}

void AppOpenAdManager::LoadAd() {
    // Covers an empty list as well as a position set out of range; the index below relies on it.
    if (appOpenIndex < 0 || appOpenIndex >= int(AppOpenID.size()))
        return Debugger("Failed to load the ad. (reason: no app-open ad unit id at position " +
                        std::to_string(appOpenIndex) + ")");
    primary::AdRequest request;
    request.addExtra("npa", "1");
    // Each load takes a new number, and its answer counts only while that number is the latest. If
    // load 1 is still pending when load 2 starts, the answer to 1 finds 1 != 2 and is dropped.
    int load = ++load_;
    primary::FullScreenAd::load(
        AdKind::AppOpen, AppOpenID[size_t(appOpenIndex)], request,
        onMain<std::shared_ptr<primary::FullScreenAd>, std::optional<primary::AdError>>(
            this, [load](AppOpenAdManager& m, std::shared_ptr<primary::FullScreenAd> loaded,
                         std::optional<primary::AdError> error) {
                if (load != m.load_) return;
                if (!loaded) {
                    m.Debugger("Failed to load the ad. (reason: " +
                               (error ? error->message : std::string("unknown")) + ")");
                    // Falls back through the list: with three ids, a failure at 0 tries 1, then 2,
                    // and a failure at 2 stops because 2 < 2 is false. The position is kept, so
                    // later loads start from the unit reached here.
                    if (m.appOpenIndex < int(m.AppOpenID.size()) - 1) {
                        m.appOpenIndex++;
                        m.LoadAd();
                    }
                    return;
                }
                m.Debugger("AdLoaded Successfully");
                m.ad = loaded;
                // Cleared before the show, so only the first successful load presents its ad by
                // itself.
                if (m.firstRunOnly) {
                    m.firstRunOnly = false;
                    m.ShowAdIfAvailable();
                }
            }));
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!ad || isShowingAd) {
        Debugger(std::string("IsAdAvailable: ") + trueFalse(ad != nullptr));
        Debugger(std::string("IsAdAvailable: ") + trueFalse(ad != nullptr));
        return;
    }
    Debugger("Functions Registered");
    // The handlers are attached before show(), so no event of the ad can come too early. Closing
    // brings the banner back, lets go of both references and starts a fresh load, whose new number
    // also makes any pending answer stale.
    ad->OnAdFullScreenContentClosed = onMain<>(this, [](AppOpenAdManager& m) {
        m.Debugger("Closed app open ad");
        if (AdsWrapper::instance) AdsWrapper::instance->ShowPreviousCurrentBanner();
        m.ad.reset();
        m.onScreen_.reset();
        m.isShowingAd = false;
        m.LoadAd();
    });
    ad->OnAdFullScreenContentFailed =
        onMain<primary::AdError>(this, [](AppOpenAdManager& m, primary::AdError e) {
            m.Debugger("Failed to present the ad (reason: " + e.message + ")");
            m.ad.reset();
            m.onScreen_.reset();
            m.LoadAd();
        });
    ad->OnAdFullScreenContentOpened = onMain<>(this, [](AppOpenAdManager& m) {
        m.Debugger("Displayed app open ad");
        m.isShowingAd = true;
    });
    ad->OnAdImpressionRecorded =
        onMain<>(this, [](AppOpenAdManager& m) { m.Debugger("Recorded ad impression"); });
    ad->OnAdPaid =
        onMain<long long, std::string>(this, [](AppOpenAdManager& m, long long value, std::string currency) {
            m.Debugger("Received paid event. (currency: " + currency + ", value: " + std::to_string(value));
        });
    Debugger("Show Ad Successfully Called");
    // Taken before show(), because a load finishing during the show replaces `ad`.
    onScreen_ = ad;
    ad->show();
}

// LoadAd leaves `ad` as it is, so the show that follows can present an ad held from an earlier
// load without waiting for the new one.
void AppOpenAdManager::resume() {
    if (AdsWrapper::instance) AdsWrapper::instance->HideCurrentBanner();
    LoadAd();
    ShowAdIfAvailable();
    engine::log::info("OPENNNNNNNNNN");
}

void AppOpenAdManager::onApplicationPause(bool paused) {
    // Before start has registered this copy, or in a copy that was turned away, the instance is
    // not this object and the event is ignored.
    if (instance.get() != this) return;
    Debugger(std::string("_bShowOpenAppNow : ") + trueFalse(_bShowOpenAppNow));
    if (!paused && _bShowOpenAppNow) resume();
}

void AppOpenAdManager::ShowAppOpen() {
    if (_bShowOpenAppNow) resume();
}

// Lifts the hold on app-open ads after a delay; it does not set the hold itself, so the caller
// must have cleared the flag.
void AppOpenAdManager::Abc() {
    invoke([this] { Lateee(); }, 3.0, false, "Lateee");
}

void AppOpenAdManager::Lateee() {
    _bShowOpenAppNow = true;
}

ENGINE_REGISTER(AppOpenAdManager)
void AppOpenAdManager::describe(engine::Describe<AppOpenAdManager>& d) {
    // The flag is static and so goes through a property instead of a field. IsAdAvailable is
    // derived from `ad`, and its setter discards whatever is written.
    d.field("AppOpenID", &AppOpenAdManager::AppOpenID)
        .field("TestAds", &AppOpenAdManager::TestAds)
        .field("isShowingAd", &AppOpenAdManager::isShowingAd)
        .field("firstRunOnly", &AppOpenAdManager::firstRunOnly)
        .field("appOpenIndex", &AppOpenAdManager::appOpenIndex)
        .property<bool>(
            "_bShowOpenAppNow", [](const AppOpenAdManager&) { return _bShowOpenAppNow; },
            [](AppOpenAdManager&, bool v) { _bShowOpenAppNow = v; })
        .property<bool>(
            "IsAdAvailable", [](const AppOpenAdManager& m) { return m.IsAdAvailable(); },
            [](AppOpenAdManager&, bool) {})
        .method("LoadAd", &AppOpenAdManager::LoadAd)
        .method("ShowAdIfAvailable", &AppOpenAdManager::ShowAdIfAvailable)
        .method("ShowAppOpen", &AppOpenAdManager::ShowAppOpen)
        .method("Abc", &AppOpenAdManager::Abc)
        .method("Lateee", &AppOpenAdManager::Lateee);
}

}  // namespace game
