// The heaviest missions' frame time offscreen at 1280x720, the way a player sees them after
// the opening objective: mission 13 (ten soldiers, rain and thunder, fog, cranes and
// containers at night) and mission 15 (thirteen figures, the fortress, fog at golden hour),
// with the scope down and up (the scope draws through the rifle's overlay); mission 1 for scale.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "engine/app/app.h"
#include "engine/app/display.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl_display.h"
#include "mission/game_manager.h"
#include "weapons/gun.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

void missionFrame(benchmark::State& state) {
    Display* display = benchsupport::offscreenDisplay(state);
    if (!display) return;
    std::string error;
    benchsupport::DataFolder data;
    World::get().reset();
    if (!SceneManager::loadSceneNow(int(state.range(0)), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Past the opening cut: the objective read and closed, rain falling all round.
    World::get().step(90);
    if (auto* gm = findObjectOfType<game::GameManager>()) gm->CameraCutEnd();
    World::get().step(30);
    if (state.range(1)) {
        for (auto* gun : findObjectsOfType<game::Gun>())
            if (gun->Active) gun->Zoom();
        World::get().step(60);
    }
    for (auto _ : state) {
        World::get().step(1);
        display->present();  // glFinish: the frame is really drawn
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    World::get().reset();
}
BENCHMARK(missionFrame)
    ->Args({1, 0})
    ->Args({13, 0})
    ->Args({13, 1})
    ->Args({15, 0})
    ->Args({15, 1})
    ->ArgNames({"mission", "scope"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
