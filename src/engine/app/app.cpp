/*
 * Takes the game from the command line to an exit status. runApp parses the options, locks the
 * data folder, opens the log and the store, then prepares the scene data, the display and the
 * first scene, and hands over to frameLoop or the automation driver. The parts share one AppState,
 * reached through app(): hooks and the display factory must be registered there before runApp gets
 * to them, and requestQuit leaves a flag there that frameLoop reads between frames. Once runApp
 * has stored the options, each of its returns goes through shutDown, which takes things down in a
 * fixed order.
 */
#include "engine/app/app.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "engine/app/display.h"
#include "engine/app/options.h"
#include "engine/app/scene_seam.h"
#include "engine/app/url.h"
#include "engine/automation/driver.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
struct AppState {
    Options options;
    bool quit = false;
    int status = 0;
    std::vector<std::function<void(const Options&)>> hooks;
    DisplayFactory factory;
    std::unique_ptr<Display> display;
};
// Built on the first call, so hooks and a display factory can be registered from static
// initialisers in other files, whatever order those run in.
AppState& app() {
    static AppState s;
    return s;
}

// Empty when the link cannot be read; assetsDir then skips the folders beside the binary.
std::string executableDir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// Held for the whole run: the kernel lets go of it when the process ends, however it ends.
bool lockDataFolder(const std::string& dir, std::string& error) {
    std::string file = (fs::path(dir) / "longshot.lock").string();
    // O_TRUNC is left out because the file may hold the running game's process id, which is read
    // below when the lock is taken. O_CLOEXEC keeps a program started by exec from inheriting the
    // descriptor and holding the lock after the game has ended.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // A folder we cannot write to: the store will say progress is not saved, and no
        // second game can spoil anything there either.
        log::error("longshot: cannot make the lock ", file, ": ", std::strerror(errno));
        return true;
    }
    // LOCK_NB makes this return at once when another process has the lock, instead of waiting for
    // that game to end.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char pid[32] = {};
        ssize_t n = ::read(fd, pid, sizeof pid - 1);
        // A failed or empty read gives an empty holder, and the message then leaves out the
        // process part.
        std::string holder(pid, n > 0 ? size_t(n) : 0);
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        ::close(fd);
        error = "another Longshot" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                " is running on the data folder " + dir +
                "; close it first, or give this one its own --data-dir";
        return false;
    }
    std::string me = std::to_string(getpid()) + "\n";
    // The old id must be cut away first, since it may be longer: writing "99" and a newline over
    // "12345" and a newline would leave a second line "45". A failure here is only logged, because
    // the lock is on the descriptor and does not depend on the text.
    if (ftruncate(fd, 0) != 0 || ::write(fd, me.data(), me.size()) != ssize_t(me.size()))
        log::error("longshot: cannot write the lock ", file, ": ", std::strerror(errno));
    return true;  // the descriptor stays open, and the lock with it, until the process ends
}

uint64_t seedFromClock() {
    auto t = std::chrono::system_clock::now().time_since_epoch().count();
    auto s = std::chrono::steady_clock::now().time_since_epoch().count();
    return uint64_t(t) ^ (uint64_t(s) << 17) ^ uint64_t(getpid());
}

// Everything that must happen on the way out, whichever way the run ends.
int shutDown(int status) {
    // Runs before the reset, while the world's objects still exist to be told. The store is closed
    // after both steps, so code that runs during them can still reach it.
    World::get().applicationQuit();
    // Scenes go while the systems they talk to (physics, audio, rendering) still stand.
    World::get().reset();
    app().display.reset();
    Prefs::close();
    log::info("longshot: exit with status ", status);
    return status;
}

// A scene name wins over a level number, and with neither the scene at build index 0 is loaded. A
// build without scene loading counts as success and runs with an empty world.
bool loadFirstScene(const Options& o) {
    if (!sceneLoadingBuilt()) {
        log::error("longshot: scene loading is not part of this build; starting with an empty scene");
        return true;
    }
    std::string error;
    bool ok = o.scene ? SceneManager::loadSceneNow(*o.scene, &error)
                      : SceneManager::loadSceneNow(o.level.value_or(0), &error);
    if (!ok) {
        std::string what =
            o.scene ? "scene " + *o.scene : "build index " + std::to_string(o.level.value_or(0));
        std::fprintf(stderr, "longshot: cannot start with %s: %s\n", what.c_str(), error.c_str());
        log::error("longshot: cannot start with ", what, ": ", error);
    }
    return ok;
}

int frameLoop(const Options& o) {
    auto& a = app();
    const bool fixed = o.backend != Backend::Windowed;
    // Taken just before the loop, so the first windowed step does not include the time spent
    // loading.
    auto last = std::chrono::steady_clock::now();
    while (!a.quit) {
        if (o.frames && Time::frameCount() >= *o.frames) break;
        // The small slack counts a time that rounding left just under the limit as reached: with a
        // limit of 1, a real time of 0.9999999999 stops here instead of running one more frame.
        if (o.seconds && Time::realTime() + 1e-9 >= *o.seconds) break;
        double dt = o.dt;
        if (!fixed) {
            auto now = std::chrono::steady_clock::now();
            // Time::beginFrame clamps long stalls; a zero step would repeat the last frame.
            dt = std::max(1e-4, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        runFrame(dt);
    }
    return a.status;
}
}  // namespace

const Options& options() {
    return app().options;
}

// Only leaves a note, so the current frame finishes and teardown never starts inside it. If called
// more than once, the last status wins. A request made by a startup hook still lets the first
// scene load, but frameLoop then runs no frame.
void requestQuit(int status) {
    app().quit = true;
    app().status = status;
}
bool quitRequested() {
    return app().quit;
}
int quitStatus() {
    return app().status;
}

// Hooks run in the order they were added. A hook must not add another while they run, since
// growing the vector would break the loop in runApp.
void addStartupHook(std::function<void(const Options&)> hook) {
    app().hooks.push_back(std::move(hook));
}

void setDisplayFactory(DisplayFactory factory) {
    app().factory = std::move(factory);
}
namespace {
// The display constructed last, not owned here. It lets display() answer while the factory is
// still building one and app().display is not yet set.
Display*& liveDisplay() {
    static Display* d = nullptr;
    return d;
}
}  // namespace
Display::Display() {
    liveDisplay() = this;
}
Display::~Display() {
    // The check keeps the end of an older display from clearing the entry of a newer one.
    if (liveDisplay() == this) liveDisplay() = nullptr;
}
Display* display() {
    return app().display ? app().display.get() : liveDisplay();
}

void runFrame(double dt) {
    World::get().frame(dt);
    if (auto* d = app().display.get()) d->present();
}

// An installed game reads the data installed with it (PREFIX/share/longshot beside
// PREFIX/bin/longshot), found from where the binary is, so the prefix can be moved; a build
// tree reads the source tree's folder. An installed game never falls back to a source tree
// that may have moved on since it was built.
std::string assetsDir() {
    // An empty variable counts as unset; any other value is returned as it is, without looking for
    // the folder.
    if (const char* env = std::getenv("LONGSHOT_ASSETS"); env && *env) return env;
    std::string exe = executableDir();
    std::error_code ec;
    for (const char* beside : {LONGSHOT_INSTALLED_DATA_DIR, "../data"}) {
        fs::path dir = fs::path(exe) / beside;
        // A folder counts as game data only if it has a "scenes" folder inside. The result has its
        // ".." parts resolved, so /opt/g/bin/../data becomes /opt/g/data.
        if (!exe.empty() && fs::is_directory(dir / "scenes", ec))
            return fs::weakly_canonical(dir, ec).string();
    }
    return LONGSHOT_SOURCE_DATA_DIR;
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "longshot").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "longshot").string();
    return (fs::temp_directory_path() / "longshot").string();
}

int runApp(int argc, char** argv) {
    auto& a = app();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    Options o;
    switch (parseOptions(args, o, error)) {
        case ParseOutcome::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case ParseOutcome::Version:
            std::printf("longshot %s\n", LONGSHOT_VERSION);
            return 0;
        case ParseOutcome::Error:
            std::fprintf(stderr, "longshot: %s\n%s", error.c_str(), usageText().c_str());
            return 2;
        case ParseOutcome::Run:
            break;
    }

    // Data folder, then the log file in it, then the store.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    if (ec || !fs::is_directory(o.dataDir)) {
        std::fprintf(stderr, "longshot: cannot use the data folder %s: %s\n", o.dataDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    // One game per data folder: a second one would keep its own stale copy of the progress.
    std::string lockError;
    // Comes before the log file is set, so a second game that is turned away never touches the log
    // of the running one. It can return directly because the store, the scenes and the display are
    // not open yet.
    if (!lockDataFolder(o.dataDir, lockError)) {
        std::fprintf(stderr, "longshot: %s\n", lockError.c_str());
        return 1;
    }
    // Stored only now, so that options() gives the resolved data folder.
    a.options = o;
    log::setFile((fs::path(o.dataDir) / "longshot.log").string());
    log::info("longshot ", LONGSHOT_VERSION, ": data folder ", o.dataDir);
    if (!Prefs::open(o.dataDir)) {
        std::fprintf(stderr, "longshot: %s; nothing was changed\n", Prefs::openError().c_str());
        return shutDown(1);
    }

    // A seed from the options wins over the clock. Either way it is logged, so that a later run
    // can be given the same one.
    uint64_t seed = o.seed ? uint64_t(*o.seed) : seedFromClock();
    Random::seed(seed);
    log::info("longshot: random seed ", seed);
    if (o.clock) Clock::set(*DateTime::parse(*o.clock));
    Device::setMemoryMbOverride(o.memoryMb ? std::optional<int>(*o.memoryMb) : std::nullopt);
    // Off only for a windowed run without automation.
    setRecordUrls(o.backend != Backend::Windowed || o.automation);
    Screen::setSize(o.screenWidth, o.screenHeight);
    Screen::setResolution(0, 0, o.fullscreen);

    std::string assets = assetsDir();
    log::info("longshot: game data from ", assets);
    // A weak function that nothing defines has a null address, so this test has to come before the
    // call.
    if (&installSceneLoader != nullptr) {
        try {
            installSceneLoader(assets);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "longshot: cannot read the game's data in %s: %s\n", assets.c_str(),
                         e.what());
            log::error("longshot: cannot read the game's data in ", assets, ": ", e.what());
            return shutDown(1);
        }
    }

    if (o.backend != Backend::Headless) {
        if (!a.factory) {
            std::fprintf(stderr, "longshot: no display back end in this build; use --headless\n");
            log::error("longshot: no display back end in this build");
            return shutDown(1);
        }
        std::string displayError;
        // A null result means failure, with the reason in displayError. Headless runs never get
        // here and need no factory.
        a.display = a.factory(o, displayError);
        if (!a.display) {
            std::fprintf(stderr, "longshot: cannot open the display: %s\n", displayError.c_str());
            log::error("longshot: cannot open the display: ", displayError);
            return shutDown(1);
        }
    }

    for (auto& hook : a.hooks) hook(o);
    if (!loadFirstScene(o)) return shutDown(1);

    // The automation driver takes the place of frameLoop and steps frames itself through runFrame;
    // whichever runs, its result becomes the exit status.
    int status = o.automation ? automation::run() : frameLoop(o);
    return shutDown(status);
}

}  // namespace engine
