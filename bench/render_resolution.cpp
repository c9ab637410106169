// Offscreen mission frame time at the render resolutions the game picks (576, 720 and 900
// lines), on the screen given by LONGSHOT_BENCH_SCREEN ("1280x720", the default, or
// "1920x1080"): mission 2 in its rain, after the opening objective, through the real
// settings path. The widgets always draw at the screen's own size.
//   LONGSHOT_BENCH_SCREEN=1920x1080 build/bench_render_resolution
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "engine/app/app.h"
#include "engine/app/display.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_display.h"
#include "frontend/quality_manager.h"
#include "mission/game_manager.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

void missionAtLines(benchmark::State& state) {
    int width = 1280, height = 720;
    if (const char* s = getenv("LONGSHOT_BENCH_SCREEN")) std::sscanf(s, "%dx%d", &width, &height);
    Display* display = benchsupport::offscreenDisplay(state, width, height);
    if (!display) return;
    std::string error;
    benchsupport::DataFolder data;
    Prefs::setString("MotionBlur", "False");  // the view alone, without the blur's extra passes
    World::get().reset();
    if (!SceneManager::loadSceneNow(2, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    World::get().step(90);
    if (auto* gm = findObjectOfType<game::GameManager>()) gm->CameraCutEnd();
    World::get().step(30);
    game::SetScreenResolution(int(state.range(0)));
    World::get().step(2);
    for (auto _ : state) {
        World::get().step(1);
        display->present();  // glFinish: the frame is really drawn
    }
    glm::ivec2 size = render::RenderSystem::renderSize();
    state.SetLabel(std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
                   " screen, view " + std::to_string(size.x) + "x" + std::to_string(size.y));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    World::get().reset();
    Screen::setResolution(0, 0, false);
}
BENCHMARK(missionAtLines)
    ->Arg(576)
    ->Arg(720)
    ->Arg(900)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
