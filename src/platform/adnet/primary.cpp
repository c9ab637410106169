/*
 * Simulates the client side of an ad network: banners and one-time full-screen ads, drawn by the
 * overlay and answered by one shared SimNetwork. A load records its request and posts a delayed
 * job, which decides between fill, failure and silence and then calls the handlers. Clicks, closes
 * and rewards travel the other way, from overlay callbacks to jobs posted on the network. Because
 * both sides touch the same state, it sits behind a mutex, and handlers are copied under the lock
 * but called after its release. Overlay callbacks hold weak pointers, so they do not keep a
 * dropped banner or ad alive.
 */
#include "platform/adnet/primary.h"

#include <atomic>

#include "engine/app/url.h"
#include "platform/adnet/overlay.h"

namespace platform::adnet::primary {

namespace {
// Atomic because a network job sets it while other threads may ask isInitialized().
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_initializing{false};
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.longshot.sniper";

AdError noFill() {
    return {3, "No fill."};
}
}  // namespace

SimNetwork& network() {
    // Built on the first call, which C++ makes thread-safe for a local static. Banners and
    // full-screen ads share this one queue and configuration.
    static SimNetwork n("primary");
    return n;
}

void resetPrimary() {
    // Clears the flags alone; the network object and the jobs queued on it are not touched here.
    g_initialized = false;
    g_initializing = false;
}

const char* sizeName(AdSize size) {
    return size == AdSize::Banner ? "banner" : "medium_rectangle";
}
const char* positionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::BottomLeft:
            return "bottom_left";
        case AdPosition::BottomRight:
            return "bottom_right";
        case AdPosition::Center:
            return "center";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

std::string testAdUnit(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "ca-app-pub-3940256099942544/6300978111";
        case AdKind::Interstitial:
            return "ca-app-pub-3940256099942544/1033173712";
        case AdKind::Rewarded:
            return "ca-app-pub-3940256099942544/5224354917";
        case AdKind::AppOpen:
            return "ca-app-pub-3940256099942544/3419835294";
    }
    return {};
}

void initialize(std::function<void()> onComplete) {
    ensureConfigured();
    SimNetwork& n = network();
    // The first start waits initLatency. Once initialized, a repeat call is posted for now, so its
    // callback still comes through the queue and not from inside this call.
    double at = g_initialized ? n.now() : n.now() + n.config().initLatency;
    g_initializing = true;
    n.post(at, [cb = std::move(onComplete)] {
        // Set before the callback, so code run from it already sees isInitialized() return true.
        g_initialized = true;
        if (cb) cb();
    });
}

bool isInitialized() {
    return g_initialized;
}

// ---- banners

struct BannerView::State {
    // Guards the flags, the load counter and the handler copies. unit and overlayId are fixed once
    // the constructor ends.
    std::mutex mutex;
    int overlayId = 0;
    std::string unit;
    AdSize size;
    AdPosition position;
    bool loaded = false, visible = false, destroyed = false;
    int loads = 0;  // a newer load makes an older answer stale
    // Copies of the view's public handlers. Jobs use these because the view itself may be gone
    // when they run.
    std::function<void()> loadedHandler, openedHandler, closedHandler;
    std::function<void(const AdError&)> failedHandler;
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()) {
    ensureConfigured();
    state_->unit = std::move(adUnitId);
    state_->size = size;
    state_->position = position;
    overlay::BannerSpec spec;
    spec.network = "primary";
    spec.unit = state_->unit;
    spec.size = size;
    spec.position = position;
    // The same unit keeps the same creative within a run. The result is 0 to 6, which creative()
    // folds onto its table: 5 gives entry 2.
    spec.creative = int(std::hash<std::string>{}(state_->unit) % 7);
    std::weak_ptr<State> weak = state_;
    spec.onClick = [weak] {
        auto s = weak.lock();
        if (!s) return;
        engine::openUrl(kStorePage);
        // Handlers run from a network job and not inside the overlay's click. The state is locked
        // again there because the banner may have gone in between.
        network().post(network().now(), [weak] {
            auto st = weak.lock();
            if (!st) return;
            std::function<void()> opened, closed;
            {
                // The lock ends before the calls: a handler that calls show() or destroy() would
                // otherwise wait for a mutex its own thread holds.
                std::lock_guard lock(st->mutex);
                opened = st->openedHandler;
                closed = st->closedHandler;
            }
            if (opened) opened();
            if (closed) closed();
        });
    };
    state_->overlayId = overlay::addBanner(spec);
}

BannerView::~BannerView() {
    // destroy() does its work once, so an earlier explicit call is no problem here.
    destroy();
}

// Empties both the public handlers and the copies, so a load still waiting for its answer finds
// nothing to call. A job that has already taken its copies still calls them.
void BannerView::clearHandlers() {
    OnBannerAdLoaded = {};
    OnBannerAdLoadFailed = {};
    OnAdFullScreenContentOpened = {};
    OnAdFullScreenContentClosed = {};
    std::lock_guard lock(state_->mutex);
    state_->loadedHandler = {};
    state_->failedHandler = {};
    state_->openedHandler = {};
    state_->closedHandler = {};
}

void BannerView::loadAd(const AdRequest& request) {
    SimNetwork& n = network();
    int load;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->destroyed) return;
        // The handlers as set now travel to the network's thread with the request.
        state_->loadedHandler = OnBannerAdLoaded;
        state_->failedHandler = OnBannerAdLoadFailed;
        state_->openedHandler = OnAdFullScreenContentOpened;
        state_->closedHandler = OnAdFullScreenContentClosed;
        // With two quick loads the counter stands at 2. The first answer carries 1, no longer
        // matches, and reaches no handler.
        load = ++state_->loads;
    }
    int id = n.record(AdKind::Banner, state_->unit, request.extras);
    std::weak_ptr<State> weak = state_;
    n.post(n.now() + n.config().latencyOf(AdKind::Banner), [weak, id, load] {
        auto s = weak.lock();
        SimNetwork& net = network();
        // The decision and its outcome come before the checks for a vanished view or a stale load,
        // so the request's record is completed even when nobody is told.
        auto answer = net.decide(AdKind::Banner, s ? s->unit : std::string());
        if (answer == SimNetwork::Answer::Silent) {
            net.setOutcome(id, "unanswered");
            return;
        }
        net.setOutcome(id, answer == SimNetwork::Answer::Fill ? "filled" : "failed");
        if (!s) return;
        std::function<void()> loaded;
        std::function<void(const AdError&)> failed;
        {
            std::lock_guard lock(s->mutex);
            if (s->destroyed || load != s->loads) return;
            loaded = s->loadedHandler;
            failed = s->failedHandler;
            // Set only on a fill and not cleared on failure, so a banner filled earlier stays
            // loaded when a refresh fails.
            if (answer == SimNetwork::Answer::Fill) s->loaded = true;
        }
        if (answer == SimNetwork::Answer::Fill) {
            // The overlay belongs to the main thread, while this job runs on the network's. The
            // flags are read again there, so a show(), hide() or destroy() made meanwhile counts.
            runOnMainThread([weak] {
                auto st = weak.lock();
                if (!st) return;
                std::lock_guard lock(st->mutex);
                if (!st->destroyed) overlay::setBannerState(st->overlayId, st->loaded, st->visible);
            });
            if (loaded) loaded();
        } else if (failed) {
            failed(noFill());
        }
    });
}

void BannerView::show() {
    std::lock_guard lock(state_->mutex);
    if (state_->destroyed) return;
    // Showing before the fill is allowed: the wish is remembered and takes effect when the load's
    // main-thread step passes it on.
    state_->visible = true;
    overlay::setBannerState(state_->overlayId, state_->loaded, true);
}

void BannerView::hide() {
    std::lock_guard lock(state_->mutex);
    if (state_->destroyed) return;
    state_->visible = false;
    overlay::setBannerState(state_->overlayId, state_->loaded, false);
}

void BannerView::destroy() {
    std::lock_guard lock(state_->mutex);
    if (state_->destroyed) return;
    // Pending loads are not cancelled; they see this flag and stop.
    state_->destroyed = true;
    overlay::removeBanner(state_->overlayId);
}

// ---- full-screen ads

FullScreenAd::FullScreenAd(AdKind kind, std::string unit, int request)
    : kind_(kind), unit_(std::move(unit)), request_(request) {}

// The callback gets either an ad and no error, or a null ad and an error. When the network stays
// silent it is not called at all, so a caller that has to move on needs its own timeout.
void FullScreenAd::load(AdKind kind, const std::string& adUnitId, const AdRequest& request,
                        LoadCallback callback) {
    ensureConfigured();
    SimNetwork& n = network();
    int id = n.record(kind, adUnitId, request.extras);
    n.post(n.now() + n.config().latencyOf(kind), [kind, adUnitId, id, cb = std::move(callback)] {
        SimNetwork& net = network();
        auto answer = net.decide(kind, adUnitId);
        if (answer == SimNetwork::Answer::Silent) {
            net.setOutcome(id, "unanswered");
            return;
        }
        if (answer == SimNetwork::Answer::Fail) {
            net.setOutcome(id, "failed");
            if (cb) cb(nullptr, noFill());
            return;
        }
        net.setOutcome(id, "filled");
        // The ad must be owned by a shared_ptr, since fire() and show() take shared and weak
        // pointers to it from itself.
        if (cb) cb(std::make_shared<FullScreenAd>(kind, adUnitId, id), std::nullopt);
    });
}

bool FullScreenAd::canShowAd() const {
    std::lock_guard lock(mutex_);
    // A snapshot only; show() tests the same flags again under the lock.
    return !shown_ && !destroyed_;
}

template <class F, class... A>
void FullScreenAd::fire(F member, A... args) {
    // The job owns the ad until the event is delivered and copies the arguments. It looks the
    // handler up when it runs, so one replaced or cleared after posting is respected.
    network().post(network().now(), [self = shared_from_this(), member, args...] {
        // decltype gives a reference here; stripping it makes a real copy that can be called after
        // the lock is released.
        std::remove_reference_t<decltype(self.get()->*member)> handler;
        {
            std::lock_guard lock(self->mutex_);
            handler = self.get()->*member;
        }
        if (handler) handler(args...);
    });
}

void FullScreenAd::clearHandlers() {
    std::lock_guard lock(mutex_);
    OnAdFullScreenContentOpened = {};
    OnAdFullScreenContentClosed = {};
    OnAdFullScreenContentFailed = {};
    OnAdImpressionRecorded = {};
    OnAdClicked = {};
    OnAdPaid = {};
    onEarned_ = {};
}

void FullScreenAd::show(std::function<void(const Reward&)> onEarned) {
    bool usable;
    {
        std::lock_guard lock(mutex_);
        usable = !shown_ && !destroyed_;
        // Marked before the later checks, so an ad that fails to appear is used up too and
        // canShowAd() turns false.
        shown_ = true;
        onEarned_ = std::move(onEarned);
    }
    if (!usable) {
        fire(&FullScreenAd::OnAdFullScreenContentFailed,
             AdError{1, "The ad has already been shown or destroyed."});
        return;
    }
    if (network().decideShowFailure()) {
        fire(&FullScreenAd::OnAdFullScreenContentFailed,
             AdError{0, "The ad could not be presented (internal error)."});
        return;
    }
    overlay::FullScreenSpec spec;
    spec.network = "primary";
    spec.unit = unit_;
    spec.kind = kind_;
    spec.length = showTiming(kind_).length;
    spec.closeAfter = showTiming(kind_).closeAfter;
    // The request id picks the poster; creative() wraps it, so id 4 gives entry 1 of three.
    spec.creative = request_;
    // If the owner drops the ad while it is on the screen, the overlay's callbacks find nothing
    // and do nothing.
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    spec.onPlayedToEnd = [weak] {
        if (auto a = weak.lock()) a->playedToEnd();
    };
    spec.onClosed = [weak] {
        if (auto a = weak.lock()) a->closed();
    };
    spec.onClicked = [weak] {
        if (auto a = weak.lock()) a->clicked();
    };
    if (!overlay::present(std::move(spec))) {
        fire(&FullScreenAd::OnAdFullScreenContentFailed,
             AdError{2, "Another full-screen ad is on the screen."});
        return;
    }
    // Posted only after the overlay has accepted the ad, so a failed show reports just its
    // failure.
    fire(&FullScreenAd::OnAdFullScreenContentOpened);
    fire(&FullScreenAd::OnAdImpressionRecorded);
    fire(&FullScreenAd::OnAdPaid, 1250LL, std::string("USD"));
}

void FullScreenAd::playedToEnd() {
    std::function<void(const Reward&)> earned;
    {
        std::lock_guard lock(mutex_);
        // Only rewarded ads pay, and not after destroy(). The reward depends on reaching the end,
        // not on closing.
        if (kind_ != AdKind::Rewarded || earned_ || destroyed_) return;
        earned_ = true;  // one video pays once
        earned = onEarned_;
    }
    network().post(network().now(), [self = shared_from_this(), earned] {
        if (earned) earned(Reward{});
    });
}

void FullScreenAd::closed() {
    {
        std::lock_guard lock(mutex_);
        // A second close is ignored, so the closed event is posted once per ad.
        if (closed_) return;
        closed_ = true;
    }
    fire(&FullScreenAd::OnAdFullScreenContentClosed);
}

void FullScreenAd::clicked() {
    engine::openUrl(kStorePage);
    fire(&FullScreenAd::OnAdClicked);
}

void FullScreenAd::destroy() {
    std::lock_guard lock(mutex_);
    // Blocks a later show() and a reward not yet earned; it sends nothing to the overlay.
    destroyed_ = true;
}

}  // namespace platform::adnet::primary
