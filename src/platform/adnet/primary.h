#pragma once
// The primary ad network's SDK, simulated: initialise, banner views by ad unit id, size and
// position, and full-screen interstitial, rewarded and app-open ads with load, show and
// their events. As on a phone, every event handler below is called on the network's own
// thread: a handler that touches the game must hand its work to the frame loop
// (runOnMainThread). Calls into the SDK are made from the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/adnet/sim_network.h"

namespace platform::adnet::primary {

// The network's standard sizes (density-independent pixels) and screen positions.
enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* sizeName(AdSize size);
const char* positionName(AdPosition position);

struct AdRequest {
    Extras extras;
    AdRequest& addExtra(const std::string& key, const std::string& value) {
        extras[key] = value;
        return *this;
    }
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

// The network's published test ad units, one per kind.
std::string testAdUnit(AdKind kind);

// Starts the SDK; `onComplete` runs on the network's thread once it is ready.
void initialize(std::function<void()> onComplete);
bool isInitialized();

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();  // takes the banner off the screen
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();

    // Network thread.
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;  // the player tapped the banner
    std::function<void()> OnAdFullScreenContentClosed;
    void clearHandlers();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// An interstitial, rewarded or app-open ad: loaded once, shown once.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;
    // `callback` runs on the network's thread with the ad or the error (never, when the
    // network does not answer).
    static void load(AdKind kind, const std::string& adUnitId, const AdRequest& request,
                     LoadCallback callback);

    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return unit_; }
    bool canShowAd() const;
    // Puts the ad on the screen. A rewarded ad runs `onEarned` (network thread) once the
    // video has played to its end; closing it earlier earns nothing.
    void show(std::function<void(const Reward&)> onEarned = {});
    void destroy();

    // Network thread.
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void(long long micros, const std::string& currency)> OnAdPaid;
    void clearHandlers();

    // The overlay reports what the player did (main thread).
    void playedToEnd();
    void closed();
    void clicked();

    FullScreenAd(AdKind kind, std::string unit, int request);

private:
    template <class F, class... A>
    void fire(F member, A... args);

    AdKind kind_;
    std::string unit_;
    int request_;
    bool shown_ = false, earned_ = false, destroyed_ = false, closed_ = false;
    std::function<void(const Reward&)> onEarned_;
    mutable std::mutex mutex_;
};

SimNetwork& network();

}  // namespace platform::adnet::primary
