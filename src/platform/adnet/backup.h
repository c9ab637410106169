#pragma once
// The fallback ad network's SDK, simulated: initialise with a game id, load a placement,
// show a placement, each with listener events. This network does its work on its own
// thread and delivers every listener event on the main thread, at the end of a frame.
#include <functional>
#include <string>

#include "platform/adnet/sim_network.h"

namespace platform::adnet::backup {

enum class InitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class LoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class ShowError {
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR,
    TIMEOUT
};
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
const char* name(InitializationError e);
const char* name(LoadError e);
const char* name(ShowError e);
const char* name(ShowCompletionState s);

// The placements this game has at the network.
inline constexpr const char* InterstitialPlacement = "Interstitial_Android";
inline constexpr const char* RewardedPlacement = "Rewarded_Android";

struct InitializationListener {
    std::function<void()> complete;
    std::function<void(InitializationError, const std::string&)> failed;
};
struct LoadListener {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, LoadError, const std::string&)> failed;
};
struct ShowListener {
    std::function<void(const std::string& placement, ShowError, const std::string&)> failure;
    std::function<void(const std::string& placement)> start;
    std::function<void(const std::string& placement)> click;
    std::function<void(const std::string& placement, ShowCompletionState)> complete;
};

bool isInitialized();
void initialize(const std::string& gameId, bool testMode, InitializationListener listener);
// False when the request is refused at once (an empty placement id).
bool load(const std::string& placementId, LoadListener listener);
void show(const std::string& placementId, ShowListener listener);

SimNetwork& network();
void resetBackup();

}  // namespace platform::adnet::backup
