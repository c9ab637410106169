#pragma once
// The app shell: command-line options, back end, data folder, first scene, frame loop.
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

enum class Backend { Windowed, Offscreen, Headless };

struct Options {
    Backend backend = Backend::Windowed;
    bool automation = false;
    std::string dataDir;  // resolved: --data-dir or $XDG_DATA_HOME/longshot
    std::optional<unsigned long long> seed;
    double dt = 1.0 / 60.0;            // fixed frame time of headless and offscreen runs
    std::optional<int> level;          // --level N
    std::optional<std::string> scene;  // --scene NAME
    std::optional<long> frames;        // --frames N
    std::optional<double> seconds;     // --seconds S
    std::optional<int> memoryMb;       // --memory-mb N
    std::optional<std::string> clock;  // --clock DATETIME
    int screenWidth = 1280, screenHeight = 720;
    bool fullscreen = false;
    // Options that packages add (addOption), by name without the dashes.
    std::map<std::string, std::string> extra;
};

const Options& options();

// Ends the frame loop after this frame; the process exits with `status`.
void requestQuit(int status = 0);
bool quitRequested();
int quitStatus();

// The presentation layer installs the window and offscreen back ends here (see display.h).

// Hooks for the game: run after the engine is up and before the first scene loads
// (registers the game's automation commands, sets the first scene, ...).
void addStartupHook(std::function<void(const Options&)> hook);

int runApp(int argc, char** argv);

// One frame of the game: the world's frame of `dt` seconds, then the display's present.
// The automation driver moves time only through this.
void runFrame(double dt);

// The folder of the game's own files (scenes, prefabs, shaders, project settings):
// $LONGSHOT_ASSETS, else the installed data beside the executable
// (<bin>/../share/longshot), else <bin>/../data, else the source tree's data folder.
std::string assetsDir();
// The saved-data folder: --data-dir, else $XDG_DATA_HOME/longshot, else
// ~/.local/share/longshot.
std::string defaultDataDir();

}  // namespace engine
