// A mission frame on the real scenes: each mission of the build list that exists is loaded,
// its opening objective closed as the player would, and then frames are timed with the scope
// down and up. Offscreen at 1280x720 (the whole frame: logic, physics, the draw and the
// finished picture), and headless (logic and physics alone). The store is the one the menu
// leaves on a first start (motion blur off); one case, `motion_blur`, times the heaviest
// mission with the player's motion blur switched on. Counters: draw calls (the shadow pass
// included), triangles, renderers culled, material binds, the main thread's processor time per frame
// (`main_ms`) and its share of the wall time, and the processor time of every thread of the
// process per frame (`all_ms`: the rasteriser's threads included, so it shows the work done
// whatever else the machine is running; the wall time is what a player feels).
//
//   build/bench_mission_frame                      every mission, both back ends
//   build/bench_mission_frame --benchmark_filter=offscreen/mission02
//   taskset -c 0,1 build/bench_mission_frame --benchmark_filter='offscreen/mission(01|13)/'
//   LONGSHOT_MERGE=0 build/bench_mission_frame     static scenery drawn part by part (no merge)
//   LONGSHOT_DRAW_BATCHES=0 build/bench_mission_frame   a pass handed to the driver whole
//   LONGSHOT_NEAR_FIRST=0 build/bench_mission_frame     opaque draws by shader and material alone
//   LONGSHOT_COUNT_SHADED=1 build/bench_mission_frame   fragments shaded per screen pixel (by
//       kind: scenery, ground, sky, particles, and by the first two camera passes), counted with
//       occlusion queries; each frame waits for the last, so time such a run apart from the others
//   LONGSHOT_DRAW_BATCHES=ab build/bench_mission_frame  both, in turns two frames at a time
//                                                  (batched_* and whole_* counters)
//   LONGSHOT_NEAR_FIRST=ab build/bench_mission_frame    near first and by material alone in turns
//                                                  (near_first_* and by_material_* counters)

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/draw_batches.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_display.h"
#include "engine/render/static_batch.h"
#include "mission/game_manager.h"
#include "weapons/gun.h"

using namespace engine;

namespace {

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::unique_ptr<Display> theDisplay;
bool alternateBatches = false;    // LONGSHOT_DRAW_BATCHES=ab
bool alternateNearFirst = false;  // LONGSHOT_NEAR_FIRST=ab

Display* offscreen(std::string& error) {
    static std::string why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        Options o;
        o.backend = Backend::Offscreen;
        o.screenWidth = 1280;
        o.screenHeight = 720;
        theDisplay = render::createDisplay(o, why);
        if (const char* b = getenv("LONGSHOT_DRAW_BATCHES"); b && std::string(b) == "0")
            render::setBatchesDraws(false);
        // Batched and whole passes taken in turns, frame by frame, in one run: the machine's
        // speed, which wanders by tens of percent between runs, is then the same for both.
        if (const char* b = getenv("LONGSHOT_DRAW_BATCHES"); b && std::string(b) == "ab")
            alternateBatches = render::batchesDraws();
    }
    error = why;
    return theDisplay.get();
}

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    log::setEcho(false);
    char tmpl[] = "/tmp/longshot-bench-XXXXXX";
    static std::string dir = mkdtemp(tmpl);
    Prefs::open(dir);
    Screen::setSize(1280, 720);
    installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
    if (const char* merge = getenv("LONGSHOT_MERGE"); merge && std::string(merge) == "0")
        render::StaticBatches::get().setEnabled(false);
    if (const char* near = getenv("LONGSHOT_NEAR_FIRST"); near && std::string(near) == "0")
        render::RenderSystem::get().setNearFirst(false);
    if (const char* near = getenv("LONGSHOT_NEAR_FIRST"); near && std::string(near) == "ab")
        alternateNearFirst = true;
    if (const char* count = getenv("LONGSHOT_COUNT_SHADED"); count && std::string(count) == "1")
        render::RenderSystem::get().setCountShading(true);
}

// Loads the mission, plays its opening and closes the objective; with `scoped` the rifle in
// hand opens its scope and the view settles through it.
bool openMission(const std::string& scene, bool scoped, bool motionBlur, Display* display,
                 std::string& error) {
    World::get().reset();
    // What the menu's quality start-up stores on a first run (the mission reads it as it starts).
    Prefs::setString("MotionBlur", motionBlur ? "True" : "False");
    Time::setTimeScale(1);
    Random::seed(7);
    if (!SceneManager::loadSceneNow(scene, &error)) return false;
    auto frame = [display] {
        World::get().frame(1.0 / 60);
        if (display) display->present();
    };
    for (int i = 0; i < 90; i++) frame();
    if (auto* gm = findObjectOfType<game::GameManager>()) gm->CameraCutEnd();
    for (int i = 0; i < 60; i++) frame();
    if (scoped) {
        for (auto* gun : findObjectsOfType<game::Gun>())
            if (gun->isActiveAndEnabled()) gun->Zoom();
        for (int i = 0; i < 90; i++) frame();
    }
    return true;
}

void missionFrame(benchmark::State& state, std::string scene, bool withDisplay, bool scoped,
                  bool motionBlur) {
    setUpOnce();
    std::string error;
    Display* display = nullptr;
    if (!withDisplay && theDisplay) {
        World::get().reset();
        theDisplay.reset();  // headless: no GL context, so the renderer draws nothing
    }
    if (withDisplay && !(display = offscreen(error))) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    if (!openMission(scene, scoped, motionBlur, display, error)) {
        state.SkipWithError(("cannot load " + scene + ": " + error).c_str());
        return;
    }
    double cpu = 0;
    long draws = 0, shadowDraws = 0, shadowCulled = 0, triangles = 0, culled = 0, binds = 0;
    std::array<long, size_t(render::Shaded::Count)> shaded{};
    std::array<long, 2> shadedByPass{};  // the world's camera, the rifle's (or whatever draws next)
    // With batches taken in turns: wall and all-thread time of the frames each way.
    double turnWall[2] = {0, 0}, turnAll[2] = {0, 0}, turnMain[2] = {0, 0};
    long turnFrames[2] = {0, 0}, frameIndex = 0;
    auto wallStart = std::chrono::steady_clock::now();
    double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) {
        // Two frames each way in turn, so neither always follows the other.
        bool turns = alternateBatches || alternateNearFirst;
        int way = turns ? int((frameIndex++ / 2) % 2) : 0;
        if (alternateBatches) render::setBatchesDraws(way == 0);
        if (alternateNearFirst) render::RenderSystem::get().setNearFirst(way == 0);
        auto w0 = std::chrono::steady_clock::now();
        double a0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        double c0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        World::get().frame(1.0 / 60);
        if (display) display->present();  // glFinish: the frame is really drawn
        double main = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c0;
        cpu += main;
        if (turns) {
            turnWall[way] += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
            turnAll[way] += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - a0;
            turnMain[way] += main;
            turnFrames[way]++;
        }
        const auto& s = render::RenderSystem::get().stats();
        draws += s.drawCalls;
        shadowDraws += s.shadowDrawCalls;
        shadowCulled += s.shadowCulled;
        triangles += s.triangles;
        culled += s.culled;
        binds += s.materialBinds;
        for (size_t k = 0; k < shaded.size(); k++) shaded[k] += s.shaded[k];
        const auto& passes = render::RenderSystem::get().shadedByPass();
        for (size_t k = 0; k < passes.size() && k < shadedByPass.size(); k++) shadedByPass[k] += passes[k];
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    double all = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
    double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["main_ms"] = cpu / n * 1e3;
    state.counters["main_share"] = wall > 0 ? cpu / wall : 0;
    state.counters["all_ms"] = all / n * 1e3;
    if (display) {
        state.counters["draws"] = double(draws) / n;
        state.counters["shadow_draws"] = double(shadowDraws) / n;
        state.counters["shadow_culled"] = double(shadowCulled) / n;
        state.counters["triangles"] = double(triangles) / n;
        state.counters["culled"] = double(culled) / n;
        state.counters["binds"] = double(binds) / n;
        long total = 0;
        for (long k : shaded) total += k;
        if (total > 0) {
            // Per pixel of the screen: 1 would be every pixel shaded once.
            double pixels = 1280.0 * 720.0 * n;
            const char* names[] = {"shaded_scenery", "shaded_ground", "shaded_sky", "shaded_particles"};
            for (size_t k = 0; k < shaded.size(); k++) state.counters[names[k]] = double(shaded[k]) / pixels;
            state.counters["shaded_px"] = double(total) / pixels;
            state.counters["shaded_pass0"] = double(shadedByPass[0]) / pixels;
            state.counters["shaded_pass1"] = double(shadedByPass[1]) / pixels;
        }
    }
    if (alternateBatches || alternateNearFirst) {
        const char* batchNames[2] = {"batched", "whole"};
        const char* orderNames[2] = {"near_first", "by_material"};
        const char** names = alternateBatches ? batchNames : orderNames;
        for (int way : {0, 1}) {
            double k = 1e3 / double(std::max(turnFrames[way], 1L));
            state.counters[std::string(names[way]) + "_wall_ms"] = turnWall[way] * k;
            state.counters[std::string(names[way]) + "_all_ms"] = turnAll[way] * k;
            state.counters[std::string(names[way]) + "_main_ms"] = turnMain[way] * k;
        }
        if (alternateBatches) render::setBatchesDraws(true);
        if (alternateNearFirst) render::RenderSystem::get().setNearFirst(true);
    }
    World::get().reset();
}

std::vector<std::string> missions() {
    std::vector<std::string> out;
    for (int level = 1; level <= 15; level++) {
        char name[16];
        std::snprintf(name, sizeof name, "mission%02d", level);
        if (std::filesystem::exists(std::string(LONGSHOT_SOURCE_DATA_DIR) + "/scenes/" + name + ".json"))
            out.push_back(name);
    }
    return out;
}

void add(const std::string& label, const std::string& scene, bool display, bool scoped, bool motionBlur) {
    auto* b = benchmark::RegisterBenchmark(label.c_str(), missionFrame, scene, display, scoped, motionBlur);
    b->Unit(display ? benchmark::kMillisecond : benchmark::kMicrosecond)->UseRealTime();
    b->Iterations(display ? 120 : 600);
}

// Offscreen cases first: the headless ones close the display, so nothing draws in them.
const bool registered = [] {
    for (bool display : {true, false})
        for (const std::string& name : missions()) {
            for (bool scoped : {false, true})
                add(std::string(display ? "offscreen/" : "headless/") + name +
                        (scoped ? "/scope_up" : "/scope_down"),
                    name, display, scoped, false);
            // Rain, thunder and fog at night: the mission with the most on screen at once.
            if (display && name == "mission13")
                add("offscreen/" + name + "/scope_down/motion_blur", name, true, false, true);
        }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
