// A mission frame on the real scenes: each mission of the build list that exists is loaded,
// its opening objective closed as the player would, and then frames are timed with the scope
// down and up. Offscreen at 1280x720 (the whole frame: logic, physics, the draw and the
// finished picture), and headless (logic and physics alone). The store is the one the menu
// leaves on a first start (motion blur off); one case, `motion_blur`, times the heaviest
// mission with the player's motion blur switched on. Counters: draw calls (the shadow pass
// included), triangles, renderers culled, material binds, the share of frames that kept the
// scenery's shadow map (`shadow_kept`), the main thread's processor time per frame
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
//   LONGSHOT_SHADERS_B=DIR build/bench_mission_frame   the world's shaders against those in DIR
//   LONGSHOT_KEEP_SHADOWS=0 build/bench_mission_frame   the scenery's shadows drawn every frame
//   LONGSHOT_SPREAD=0 build/bench_mission_frame    the rasteriser's threads left where the kernel
//                                                  puts them (see rasteriser_threads.h)
//   LONGSHOT_SPREAD=ab build/bench_mission_frame   spread and left in turns of four frames
//                                                  (spread_* and free_* counters)
//   LONGSHOT_TIMELINE=1 build/bench_mission_frame  where in a frame the rasteriser works and waits
//       (below)
//
// The timeline (LONGSHOT_TIMELINE=1) splits each frame at the moments the main thread passes:
// logic and physics (`logic_ms`), the 3D passes (`scene_ms`), the widgets (`ui_ms`) and the
// frame's end (`present_ms`), wall time each, and reads the rasteriser threads' processor time
// at each of them (`*_rast_ms`: two threads busy throughout a 10 ms phase read 20). `lead_ms`
// is the wall time from the frame's start to its first flush, the stretch in which the
// rasteriser has nothing new to shade; `wait_ms` the main thread's waits on the rasteriser
// (batches and frames); `idle_ms` the processor time the frame left unused on the cores the
// process may run on (cores x wall - all threads).
//
// With LONGSHOT_SHADERS_B (a folder laid out as data/shaders, e.g. a copy from before a change)
// the world's shaders (Standard, Terrain, the sky) take turns, two frames at a time, with those
// of DIR, so both are timed on the same machine at the same moment: shaders_a_* and shaders_b_*
// counters (all_ms, wall_ms, main_ms), and `b_vs_a`, B's processor time against A's in percent.
// Whole runs spread 10-20 % on a shared machine; the same shaders on both sides come out within
// 0.1 %, so a change of a percent or two in the shaders' cost shows.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rasteriser_threads.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_display.h"
#include "engine/render/static_batch.h"
#include "engine/render/terrain.h"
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
// Whether the environment variable `name` is set to `value`.
bool envIs(const char* name, const char* value) {
    const char* v = getenv(name);
    return v && std::string(v) == value;
}

bool alternateBatches = false;    // LONGSHOT_DRAW_BATCHES=ab
bool alternateNearFirst = false;  // LONGSHOT_NEAR_FIRST=ab
bool alternateSpread = false;     // LONGSHOT_SPREAD=ab

// The rasteriser's threads (llvmpipe names them "llvmpipe-N"), read through the kernel's
// per-thread processor clocks, so a timeline can say when they work.
class Rasteriser {
public:
    void find() {
        clocks_.clear();
        // The kernel's encoding of a thread's scheduler clock (what pthread_getcpuclockid hands
        // out), made from the thread id.
        for (const auto& t : render::rasteriserThreads()) clocks_.push_back(clockid_t((~t.tid) << 3 | 6));
    }
    double seconds() const {
        double sum = 0;
        for (clockid_t c : clocks_) sum += cpuSeconds(c);
        return sum;
    }
    size_t threads() const { return clocks_.size(); }

private:
    std::vector<clockid_t> clocks_;
};

// The moments of a frame a timeline marks: its start, the 3D passes' start, the widgets'
// start, the frame's draws all handed over (before `present`), and the frame drawn.
enum Mark { kStart, kScene, kWidgets, kPresent, kDone, kMarks };
struct Timeline {
    bool on = false;
    Rasteriser rasteriser;
    std::array<double, kMarks> wall{}, rast{};
    double firstFlush = -1;
    // Sums over the timed frames.
    std::array<double, kMarks - 1> phaseWall{}, phaseRast{};
    double lead = 0;
    double wallNow() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void mark(Mark m) {
        if (!on) return;
        wall[m] = wallNow();
        rast[m] = rasteriser.seconds();
        if (m == kStart) firstFlush = -1;
    }
    void endFrame() {
        if (!on) return;
        for (int k = 0; k + 1 < kMarks; k++) {
            phaseWall[k] += wall[k + 1] - wall[k];
            phaseRast[k] += rast[k + 1] - rast[k];
        }
        lead += (firstFlush >= 0 ? firstFlush : wall[kPresent]) - wall[kStart];
    }
} timeline;

// Marks the timeline from inside the frame: a system drawn just before the 3D passes and one
// just before the widgets.
class TimelineMark : public System {
public:
    TimelineMark(int order, Mark mark) : order_(order), mark_(mark) { World::get().addSystem(this); }
    int order() const override { return order_; }
    void render() override { timeline.mark(mark_); }

private:
    int order_;
    Mark mark_;
};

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
        if (envIs("LONGSHOT_DRAW_BATCHES", "0")) render::setBatchesDraws(false);
        // Batched and whole passes taken in turns, frame by frame, in one run: the machine's
        // speed, which wanders by tens of percent between runs, is then the same for both.
        if (envIs("LONGSHOT_DRAW_BATCHES", "ab")) alternateBatches = render::batchesDraws();
        if (envIs("LONGSHOT_SPREAD", "ab")) alternateSpread = true;
        if (envIs("LONGSHOT_TIMELINE", "1") && theDisplay) {
            timeline.on = true;
            static TimelineMark scene(99, kScene), widgets(150, kWidgets);
            render::setFlushHook([] {
                if (timeline.on && timeline.firstFlush < 0) timeline.firstFlush = timeline.wallNow();
            });
        }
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
    if (envIs("LONGSHOT_MERGE", "0")) render::StaticBatches::get().setEnabled(false);
    if (envIs("LONGSHOT_NEAR_FIRST", "0")) render::RenderSystem::get().setNearFirst(false);
    if (envIs("LONGSHOT_NEAR_FIRST", "ab")) alternateNearFirst = true;
    if (envIs("LONGSHOT_COUNT_SHADED", "1")) render::RenderSystem::get().setCountShading(true);
    if (envIs("LONGSHOT_KEEP_SHADOWS", "0")) render::RenderSystem::get().setSceneryShadowsKept(false);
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

// The world's materials with their own shaders and those of LONGSHOT_SHADERS_B's folder.
class ShaderSwap {
public:
    explicit ShaderSwap(const std::string& dir) : dir_(dir) {
        std::vector<Material*> materials;
        for (auto* r : findObjectsOfType<MeshRenderer>())
            for (const auto& m : r->sharedMaterials())
                if (m) materials.push_back(m.get());
        for (auto* t : findObjectsOfType<Terrain>()) materials.push_back(t->drawMaterial());
        materials.push_back(render::RenderSystem::get().skyMaterial().get());
        for (Material* m : materials) {
            if (!m->shader() || !std::count(std::begin(kNames), std::end(kNames), m->shader()->name()))
                continue;
            swaps_.emplace(m, std::make_pair(m->shader(), other(m->shader()->name())));
        }
    }
    ~ShaderSwap() { use(false); }
    void use(bool b) {
        for (auto& [m, pair] : swaps_)
            if (pair.second) m->setShader(b ? pair.second : pair.first);
    }

private:
    static constexpr const char* kNames[] = {"Standard", "Terrain", "Hidden/Sky"};
    std::string read(const std::string& file) {
        std::ifstream f(dir_ + "/" + file);
        std::stringstream ss;
        ss << f.rdbuf();
        return expandShaderIncludes(ss.str(), dir_);
    }
    std::shared_ptr<Shader> other(const std::string& name) {
        auto& s = others_[name];
        if (!s) s = Shader::addSource("Compare/" + name, read(name + ".glsl"));
        return s;
    }
    std::string dir_;
    std::map<std::string, std::shared_ptr<Shader>> others_;
    std::map<Material*, std::pair<std::shared_ptr<Shader>, std::shared_ptr<Shader>>> swaps_;
};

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
    std::unique_ptr<ShaderSwap> swap;
    if (const char* b = getenv("LONGSHOT_SHADERS_B"); b && *b && display) {
        swap = std::make_unique<ShaderSwap>(b);
        // A frame with each first, so neither side's timed frames build programs.
        for (bool side : {true, false}) {
            swap->use(side);
            World::get().frame(1.0 / 60);
            display->present();
        }
    }
    // The rasteriser's threads name themselves once they run: looked for after the opening.
    if (display && timeline.on) timeline.rasteriser.find();
    if (display && envIs("LONGSHOT_SPREAD", "0")) render::spreadRasteriserThreads(false);
    double cpu = 0;
    long draws = 0, shadowDraws = 0, shadowCulled = 0, shadowKept = 0, triangles = 0, culled = 0, binds = 0;
    std::array<long, size_t(render::Shaded::Count)> shaded{};
    std::array<long, 2> shadedByPass{};  // the world's camera, the rifle's (or whatever draws next)
    // With two ways taken in turns: wall and all-thread time of the frames each way.
    double turnWall[2] = {0, 0}, turnAll[2] = {0, 0}, turnMain[2] = {0, 0};
    long turnFrames[2] = {0, 0}, frameIndex = 0;
    // Where threads move between cores a turn is four frames, so each settles in its place.
    const long turnLength = alternateSpread ? 4 : 2;
    long batches0 = render::drawBatchesFlushed();
    double waited0 = render::drawBatchesWaited();
    timeline.phaseWall = {};
    timeline.phaseRast = {};
    timeline.lead = 0;
    auto wallStart = std::chrono::steady_clock::now();
    double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    double rast0 = timeline.rasteriser.seconds();
    for (auto _ : state) {
        bool turns = alternateBatches || alternateNearFirst || alternateSpread || swap;
        long inTurn = frameIndex % turnLength;
        int way = turns ? int((frameIndex++ / turnLength) % 2) : 0;
        if (swap) swap->use(way == 1);
        if (alternateBatches) render::setBatchesDraws(way == 0);
        if (alternateNearFirst) render::RenderSystem::get().setNearFirst(way == 0);
        if (alternateSpread && inTurn == 0) render::spreadRasteriserThreads(way == 0);
        auto w0 = std::chrono::steady_clock::now();
        double a0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        double c0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        timeline.mark(kStart);
        World::get().frame(1.0 / 60);
        timeline.mark(kPresent);
        if (display) display->present();
        timeline.mark(kDone);
        timeline.endFrame();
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
        shadowKept += s.shadowKept;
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
    if (display) state.counters["wait_ms"] = (render::drawBatchesWaited() - waited0) / n * 1e3;
    if (timeline.on && display) {
        const char* phases[] = {"logic", "scene", "ui", "present"};
        for (int k = 0; k < kMarks - 1; k++) {
            state.counters[std::string(phases[k]) + "_ms"] = timeline.phaseWall[k] / n * 1e3;
            state.counters[std::string(phases[k]) + "_rast_ms"] = timeline.phaseRast[k] / n * 1e3;
        }
        state.counters["rast_ms"] = (timeline.rasteriser.seconds() - rast0) / n * 1e3;
        state.counters["lead_ms"] = timeline.lead / n * 1e3;
        cpu_set_t cores;
        CPU_ZERO(&cores);
        int allowed = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
        state.counters["idle_ms"] = (allowed * wall - all) / n * 1e3;
        state.counters["rast_threads"] = double(timeline.rasteriser.threads());
    }
    if (display) {
        state.counters["draws"] = double(draws) / n;
        state.counters["shadow_draws"] = double(shadowDraws) / n;
        state.counters["shadow_culled"] = double(shadowCulled) / n;
        state.counters["shadow_kept"] = double(shadowKept) / n;
        state.counters["triangles"] = double(triangles) / n;
        state.counters["culled"] = double(culled) / n;
        state.counters["binds"] = double(binds) / n;
        state.counters["batches"] = double(render::drawBatchesFlushed() - batches0) / n;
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
    if (alternateBatches || alternateNearFirst || alternateSpread || swap) {
        const char* batchNames[2] = {"batched", "whole"};
        const char* orderNames[2] = {"near_first", "by_material"};
        const char* spreadNames[2] = {"spread", "free"};
        const char* shaderNames[2] = {"shaders_a", "shaders_b"};
        const char** names = alternateBatches     ? batchNames
                             : alternateNearFirst ? orderNames
                             : alternateSpread    ? spreadNames
                                                  : shaderNames;
        for (int way : {0, 1}) {
            double k = 1e3 / double(std::max(turnFrames[way], 1L));
            state.counters[std::string(names[way]) + "_wall_ms"] = turnWall[way] * k;
            state.counters[std::string(names[way]) + "_all_ms"] = turnAll[way] * k;
            state.counters[std::string(names[way]) + "_main_ms"] = turnMain[way] * k;
        }
        if (swap && turnAll[0] > 0)
            state.counters["b_vs_a"] =
                (turnAll[1] / std::max(turnFrames[1], 1L) / (turnAll[0] / std::max(turnFrames[0], 1L)) - 1) *
                100;
        if (alternateBatches) render::setBatchesDraws(true);
        if (alternateNearFirst) render::RenderSystem::get().setNearFirst(true);
        if (alternateSpread) render::spreadRasteriserThreads(true);
    }
    swap.reset();  // puts the game's own shaders back before the scene goes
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
