#pragma once
// What the simulated networks put on the screen, drawn as widgets over the game on a canvas
// of their own ("AdOverlay", sort order 1000, surviving scene loads): banners that take real
// screen space at their positions, and one full-screen ad at a time (interstitial, rewarded
// video, app-open) with its countdown, its close button once allowed and its call to action.
// The creatives are house ads of our own game: posters of our missions and rifles.
// Everything here runs on the main thread.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/adnet/primary.h"

namespace platform::adnet::overlay {

struct BannerSpec {
    std::string network, unit;
    primary::AdSize size = primary::AdSize::Banner;
    primary::AdPosition position = primary::AdPosition::Top;
    int creative = 0;
    std::function<void()> onClick;
};
// Returns the banner's handle; it stays hidden until shown and loaded.
int addBanner(const BannerSpec& spec);
void setBannerState(int id, bool loaded, bool visible);
void removeBanner(int id);

struct FullScreenSpec {
    std::string network, unit;
    AdKind kind = AdKind::Interstitial;
    double length = 5;      // seconds of the video; playing to here completes it
    double closeAfter = 5;  // seconds before the close button appears
    bool testMode = false;
    int creative = 0;
    std::function<void()> onPlayedToEnd, onClosed, onClicked;
};
// False when a full-screen ad is already on the screen.
bool present(FullScreenSpec spec);
bool showing();
// Seconds the ad on screen has played (real time).
double elapsed();

// QA and the driver: what is on the screen.
nlohmann::json state();
// The driver's `ad` actions on the ad on the screen; each returns an error text or "".
std::string completeShowing();  // plays it to its end (the reward, if any, is earned)
std::string closeShowing();     // the player's close button; refused while it is not shown
std::string skipShowing();      // leaves at once, earning nothing
std::string clickShowing();

// Frame loop and tests.
void update(float realDt);
void reset();

// Muting while a full-screen ad plays: the master volume comes back when it closes.
bool audioHeld();

// The posters and their texts (also used by the benchmark and screenshots).
struct Creative {
    const char* poster;
    const char* headline;
    const char* body;
    const char* action;
};
const Creative& creative(int index);
int creativeCount();
void makePosters();

}  // namespace platform::adnet::overlay
