/*
 * Simulates an ad network that answers late and from its own thread. A request is posted to
 * network() with a due time and decided there, and its listener event goes back through deliver()
 * to the main thread. A load is filled only once initialize() has taken effect, and show() takes
 * only a placement that has been loaded. g_ready carries that state between the threads under
 * g_mutex, while the two flags are atomic.
 */
#include "platform/adnet/backup.h"

#include <atomic>
#include <set>

#include "engine/app/url.h"
#include "platform/adnet/overlay.h"

namespace platform::adnet::backup {

namespace {
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_testMode{true};
std::mutex g_mutex;
std::set<std::string> g_ready;  // placements loaded and not yet shown

bool knownPlacement(const std::string& p) {
    return p == InterstitialPlacement || p == RewardedPlacement;
}
// Whatever is not the rewarded placement counts as an interstitial, unknown names included; the
// job in load() turns those down.
AdKind kindOf(const std::string& p) {
    return p == RewardedPlacement ? AdKind::Rewarded : AdKind::Interstitial;
}

// Work done on the network's thread whose listener event is delivered on the main thread.
void deliver(std::function<void()> event) {
    runOnMainThread(std::move(event));
}
}  // namespace

SimNetwork& network() {
    static SimNetwork n("backup");
    return n;
}

void resetBackup() {
    g_initialized = false;
    std::lock_guard lock(g_mutex);
    g_ready.clear();
}

// The enum value is the index, so the table must keep the enum's order and a new value needs its
// string in the same place. The same holds for the other overloads.
const char* name(InitializationError e) {
    static const char* n[] = {"UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT", "AD_BLOCKER_DETECTED"};
    return n[int(e)];
}
const char* name(LoadError e) {
    static const char* n[] = {"UNKNOWN",          "INITIALIZE_FAILED", "INTERNAL_ERROR",
                              "INVALID_ARGUMENT", "NO_FILL",           "TIMEOUT"};
    return n[int(e)];
}
const char* name(ShowError e) {
    static const char* n[] = {"NOT_INITIALIZED", "NOT_READY",       "VIDEO_PLAYER_ERROR", "INVALID_ARGUMENT",
                              "NO_CONNECTION",   "ALREADY_SHOWING", "INTERNAL_ERROR",     "TIMEOUT"};
    return n[int(e)];
}
const char* name(ShowCompletionState s) {
    static const char* n[] = {"SKIPPED", "COMPLETED", "UNKNOWN"};
    return n[int(s)];
}

bool isInitialized() {
    return g_initialized;
}

void initialize(const std::string& gameId, bool testMode, InitializationListener listener) {
    ensureConfigured();
    SimNetwork& n = network();
    g_testMode = testMode;
    n.post(n.now() + n.config().initLatency, [gameId, listener] {
        if (gameId.empty()) {
            deliver([listener] {
                if (listener.failed)
                    listener.failed(InitializationError::INVALID_ARGUMENT, "Game id is empty");
            });
            return;
        }
        // Set before the event is queued, so isInitialized() is already true when complete() runs.
        g_initialized = true;
        deliver([listener] {
            if (listener.complete) listener.complete();
        });
    });
}

bool load(const std::string& placementId, LoadListener listener) {
    if (placementId.empty()) return false;
    ensureConfigured();
    SimNetwork& n = network();
    AdKind kind = kindOf(placementId);
    int id = n.record(kind, placementId, {});
    n.post(n.now() + n.config().latencyOf(kind), [placementId, listener, kind, id] {
        SimNetwork& net = network();
        auto fail = [&](LoadError e, std::string message) {
            net.setOutcome(id, "failed");
            deliver([placementId, listener, e, message] {
                if (listener.failed) listener.failed(placementId, e, message);
            });
        };
        // Tested when the job runs, not when load() is called: with initialisation due after 1 s
        // and the load after 2 s, a load called right after initialize() passes.
        if (!g_initialized) return fail(LoadError::INITIALIZE_FAILED, "The network is not initialized");
        if (!knownPlacement(placementId))
            return fail(LoadError::INVALID_ARGUMENT, "Placement " + placementId + " not found");
        auto answer = net.decide(kind, placementId);
        // A silent answer sends no event at all; only the request record shows it.
        if (answer == SimNetwork::Answer::Silent) return net.setOutcome(id, "unanswered");
        if (answer == SimNetwork::Answer::Fail)
            return fail(LoadError::NO_FILL, "No fill for placement " + placementId);
        net.setOutcome(id, "filled");
        {
            // Goes in before the loaded event is queued, so a listener that calls show() at once
            // finds the placement ready. Loading the same placement twice still leaves one entry.
            std::lock_guard lock(g_mutex);
            g_ready.insert(placementId);
        }
        deliver([placementId, listener] {
            if (listener.loaded) listener.loaded(placementId);
        });
    });
    return true;
}

void show(const std::string& placementId, ShowListener listener) {
    SimNetwork& n = network();
    // Even a refusal known at once goes through the network's thread and back, so failure() does
    // not run inside this call.
    auto failure = [&](ShowError e, std::string message) {
        n.post(n.now(), [placementId, listener, e, message] {
            deliver([placementId, listener, e, message] {
                if (listener.failure) listener.failure(placementId, e, message);
            });
        });
    };
    if (!g_initialized) return failure(ShowError::NOT_INITIALIZED, "The network is not initialized");
    {
        std::lock_guard lock(g_mutex);
        // erase() gives 0 for a placement that is not loaded. Otherwise the load is used up here,
        // so a show refused further down also needs a new load.
        if (!g_ready.erase(placementId))
            return failure(ShowError::NOT_READY, "Placement " + placementId + " is not ready");
    }
    if (n.decideShowFailure()) return failure(ShowError::VIDEO_PLAYER_ERROR, "The video could not be played");
    AdKind kind = kindOf(placementId);
    overlay::FullScreenSpec spec;
    spec.network = "backup";
    spec.unit = placementId;
    spec.kind = kind;
    spec.length = showTiming(kind).length;
    spec.closeAfter = showTiming(kind).closeAfter;
    spec.testMode = g_testMode;
    spec.creative = int(n.requests().size());
    // Shared by the two callbacks below: closing a 15 s ad after 8 s finds false and reports
    // SKIPPED, closing it after 16 s finds true and reports COMPLETED.
    auto played = std::make_shared<bool>(false);
    spec.onPlayedToEnd = [played] { *played = true; };
    spec.onClosed = [placementId, listener, played] {
        auto state = *played ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED;
        network().post(network().now(), [placementId, listener, state] {
            deliver([placementId, listener, state] {
                if (listener.complete) listener.complete(placementId, state);
            });
        });
    };
    spec.onClicked = [placementId, listener] {
        engine::openUrl("https://play.google.com/store/apps/details?id=com.longshot.sniper");
        network().post(network().now(), [placementId, listener] {
            deliver([placementId, listener] {
                if (listener.click) listener.click(placementId);
            });
        });
    };
    if (!overlay::present(std::move(spec)))
        return failure(ShowError::ALREADY_SHOWING, "Another full-screen ad is on the screen");
    // Posted only once the overlay has accepted the ad, so a refused show gives failure() without
    // start().
    n.post(n.now(), [placementId, listener] {
        deliver([placementId, listener] {
            if (listener.start) listener.start(placementId);
        });
    });
}

}  // namespace platform::adnet::backup
