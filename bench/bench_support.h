#pragma once
// What the offscreen benchmarks share: one GL display per benchmark binary, and a fresh
// store in a temporary data folder with the scene loader pointed at the game's data.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/app/display.h"
#include "engine/core/log.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl_display.h"

namespace benchsupport {

// The binary's offscreen display, made on first use at the size asked first; null (and the
// benchmark marked skipped) where no GL context can be made.
inline engine::Display* offscreenDisplay(benchmark::State& state, int width = 1280, int height = 720) {
    static std::unique_ptr<engine::Display> display;
    static std::string error;
    if (!display && error.empty()) {
        engine::Options o;
        o.backend = engine::Backend::Offscreen;
        o.screenWidth = width;
        o.screenHeight = height;
        display = engine::render::createDisplay(o, error);
        if (!display && error.empty()) error = "unknown reason";
    }
    if (!display) state.SkipWithError(("no offscreen GL context: " + error).c_str());
    engine::log::setEcho(false);
    return display.get();
}

// A store of its own in a temporary folder, and the game's scenes to load; gone again at the
// end of the scope.
class DataFolder {
public:
    DataFolder() {
        char tmpl[] = "/tmp/longshot-bench-XXXXXX";
        dir_ = mkdtemp(tmpl);
        engine::Prefs::open(dir_);
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
    }
    ~DataFolder() {
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace benchsupport
