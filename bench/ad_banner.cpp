// Offscreen frame time at 1280x720 of mission 1 with no banner, the standard banner at the
// top and the medium rectangle at the top right, drawn by the simulated primary network.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "ads/ads_master.h"
#include "bench_support.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl_display.h"
#include "platform/adnet/backup.h"
#include "platform/adnet/overlay.h"
#include "platform/adnet/primary.h"

using namespace engine;
namespace adnet = platform::adnet;

namespace {

// Fixes how both simulated ad networks answer, loads scene 1, lets it run, then shows the banner
// picked by the benchmark argument: 0 none, 1 `ShowBanner`, 2 `ShowBigBanner`. Only after a second
// settling stretch does timing begin, one world step and one `present` per iteration. The world
// and the network settings outlive a call, so each run sets them again before loading.
void frames(benchmark::State& state) {
    Display* display = benchsupport::offscreenDisplay(state);
    if (!display) return;
    std::string error;
    benchsupport::DataFolder data;
    World::get().reset();
    adnet::ensureConfigured();
    auto& p = adnet::primary::network().config();
    p = {};
    p.mode = adnet::QaMode::Normal;
    p.latencyOverride = p.initLatency = 0.1;
    for (auto k : {adnet::AdKind::Banner, adnet::AdKind::Interstitial, adnet::AdKind::Rewarded})
        p.fillRate[k] = 1;
    p.fillRate[adnet::AdKind::AppOpen] = 0;
    // With the backup never filling, a banner that appears can only have come from the primary
    // network.
    adnet::backup::network().config().mode = adnet::QaMode::NeverFill;
    if (!SceneManager::loadSceneNow(1, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    World::get().step(60);
    if (state.range(0) == 1) game::ads::ShowBanner();
    if (state.range(0) == 2) game::ads::ShowBigBanner();
    World::get().step(60);
    // Without this check a missing banner would be timed as if it were drawn. The skip makes the
    // loop below run zero times, and the final reset still happens.
    if (state.range(0) != 0 && adnet::overlay::state()["banners"].empty())
        state.SkipWithError("no banner came up");
    for (auto _ : state) {
        World::get().step(1);
        display->present();
    }
    World::get().reset();
}
BENCHMARK(frames)->Arg(0)->Arg(1)->Arg(2)->ArgName("banner")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
