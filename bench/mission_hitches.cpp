// The frames a player feels as stutter. The real binary plays mission 1 offscreen at 1280x720
// through its automation pipe the way a player would (close the objective, look around,
// raise and lower the scope, fire a first shot, take a soldier down and watch the kill
// camera, heat and night sights on and off, change rifles, reload), one frame per step, and
// each frame's time is taken from the step's round trip (the pipe adds a few microseconds).
// Reported: the median, the 99th percentile and the worst frame of the play, the scene's
// load (level start to the objective's panel), and the worst frames with what was going on
// in them (also printed to standard error as a table).
//
//   build/bench_mission_hitches
//   taskset -c 0,1 build/bench_mission_hitches
//   LONGSHOT_HITCH_LEVEL=13 build/bench_mission_hitches     another mission
//   DISPLAY=:99 LONGSHOT_HITCH_WINDOWED=1 build/bench_mission_hitches   in a window (Xvfb)
//   LONGSHOT_GAME=/tmp/old/longshot build/bench_mission_hitches   another build, for a before and after
//   MESA_SHADER_CACHE_DISABLE=true build/bench_mission_hitches    as on a first run (Mesa compiles afresh)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The game's main thread's processor time so far, in ms (from the kernel's per-task
// accounting, in nanoseconds): what the frame itself did, whatever else the machine runs.
double mainThreadMs(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", int(pid), int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    unsigned long long ns = 0;
    if (std::fscanf(f, "%llu", &ns) != 1) ns = 0;
    std::fclose(f);
    return double(ns) * 1e-6;
}

struct Frame {
    double ms;
    double mainMs;
    std::string what;
    long long number;
};

class Play {
public:
    explicit Play(testsupport::GameProcess& g) : g_(g) {}

    // One frame, timed, under the label of what the player is doing.
    bool step(const std::string& what) {
        double c0 = mainThreadMs(g_.pid());
        auto t0 = std::chrono::steady_clock::now();
        json r = g_.send({{"cmd", "step"}, {"frames", 1}});
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (r["ok"] != true) return false;
        frames.push_back({ms, mainThreadMs(g_.pid()) - c0, what, r["frame"].get<long long>()});
        return true;
    }
    bool steps(int n, const std::string& what) {
        for (int i = 0; i < n; i++)
            if (!step(what)) return false;
        return true;
    }
    bool active(const std::string& path) { return g_.get(path, "GameObject", "active") == true; }
    bool send(const json& c) { return g_.send(c)["ok"] == true; }
    std::string rifle() {
        json guns = g_.send({{"cmd", "objects"}, {"component", "Gun"}});
        for (auto& p : guns["paths"])
            if (g_.get(p, "Gun", "Active") == true) return p;
        return "";
    }
    bool rifleReady() {
        std::string r = rifle();
        return g_.send({{"cmd", "time"}})["time_scale"] == 1.0 && !r.empty() &&
               g_.get(r, "Gun", "gunState") == 0 && g_.get(r, "Gun", "AmmoIn").get<int>() >= 1;
    }
    bool untilReady(const std::string& what, int limit = 400) {
        for (int i = 0; i < limit && !rifleReady(); i++)
            if (!step(what)) return false;
        return true;
    }
    bool tap(const std::string& path) { return send({{"cmd", "tap"}, {"path", path}}); }
    bool look(double x, int n, const std::string& what) {
        return send({{"cmd", "axis"}, {"name", "Look X"}, {"value", x}}) && steps(n, what) &&
               send({{"cmd", "axis"}, {"name", "Look X"}, {"value", 0}});
    }

    std::vector<Frame> frames;

private:
    testsupport::GameProcess& g_;
};

// The living soldier nearest the player's eye.
std::string nearestSoldier(testsupport::GameProcess& g) {
    json eye = g.send({{"cmd", "find"}, {"path", "Player/CameraRig/MainCamera"}})["position"];
    std::string best;
    double bestD = 1e30;
    json soldiers = g.send({{"cmd", "objects"}, {"component", "EnemyScript"}});
    for (auto& p : soldiers["paths"]) {
        if (g.get(p, "EnemyScript", "isAlive") != true) continue;
        json at = g.send({{"cmd", "find"}, {"path", p}})["position"];
        if (!at.is_array() || !eye.is_array()) continue;
        double d = 0;
        for (int k = 0; k < 3; k++)
            d += (at[k].get<double>() - eye[k].get<double>()) * (at[k].get<double>() - eye[k].get<double>());
        if (d < bestD) bestD = d, best = p;
    }
    return best;
}

// Turns the view onto a soldier's chest (the e2e player's hold-over is not needed for a hit
// at the nearest man: the shot is taken with his hit points at one, so a graze will do).
bool aimAtChest(testsupport::GameProcess& g, const std::string& soldier) {
    json at = g.send({{"cmd", "find"}, {"path", soldier + "/Model/Hips/Spine1/Chest"}})["position"];
    if (!at.is_array()) return false;
    return g.ok({{"cmd", "set"},
                 {"path", "AimMark"},
                 {"component", "Transform"},
                 {"field", "position"},
                 {"value", at}}) &&
           g.ok({{"cmd", "aim"}, {"path", "AimMark"}});
}

// The whole play; false (with `error`) where the mission did not go as a player's would.
bool playMission(testsupport::GameProcess& g, Play& play, double& loadMs, std::string& error) {
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 600 && !play.active("UIController/CameraCutPanel"); i++)
        if (!play.step("load")) return fail("the game ended while loading");
    loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!play.active("UIController/CameraCutPanel")) return fail("the objective never showed");

    if (!play.steps(30, "objective") || !play.tap("UIController/CameraCutPanel/Close") ||
        !play.steps(3, "objective closed"))
        return fail("cannot close the objective");
    if (play.active("UIController/HintPanel")) {
        for (int page = 0; page < 8 && play.active("UIController/HintPanel/Next"); page++)
            if (!play.tap("UIController/HintPanel/Next") || !play.step("field notes")) break;
        play.tap("UIController/HintPanel/Close");
    }
    if (!play.steps(30, "play starts")) return fail("the game ended");
    if (!play.look(0.8, 45, "look right") || !play.look(-0.8, 45, "look left"))
        return fail("cannot look around");
    if (!play.send({{"cmd", "button"}, {"name", "Zoom"}}) || !play.steps(60, "first scope up"))
        return fail("no scope");
    if (!play.send({{"cmd", "button"}, {"name", "Zoom"}}) || !play.steps(60, "first scope down"))
        return fail("no scope");
    if (!play.untilReady("rifle readying")) return fail("the rifle never came ready");

    // A first shot into the sky: flash, trail, the bolt.
    if (!play.send({{"cmd", "button"}, {"name", "Fire"}}) || !play.steps(40, "first shot (miss)"))
        return fail("no shot");
    if (!play.untilReady("bolt")) return fail("the rifle never came ready");

    // A soldier taken down: hit marker, his fall, the kill camera.
    std::string soldier = nearestSoldier(g);
    if (soldier.empty()) return fail("no soldier in the mission");
    g.ok({{"cmd", "set"},
          {"path", soldier},
          {"component", "SoldierDamage"},
          {"field", "hitPoints"},
          {"value", 1}});
    if (!aimAtChest(g, soldier) || !play.steps(2, "aim") || !aimAtChest(g, soldier))
        return fail("cannot aim at " + soldier);
    if (!play.send({{"cmd", "button"}, {"name", "Fire"}}) || !play.steps(20, "first hit"))
        return fail("no shot");
    if (!play.untilReady("kill camera", 600)) return fail("the kill camera never ended");
    if (g.get(soldier, "EnemyScript", "isAlive") != false) return fail("the shot at " + soldier + " missed");
    if (!play.steps(20, "after the kill")) return fail("the game ended");

    // Sights: heat on and off, night on and off.
    for (const char* sight : {"HeatVision", "NightVision"}) {
        std::string path = std::string("UIController/InGameUI/VisionToggles/") + sight;
        if (!play.tap(path) || !play.steps(45, std::string("first ") + sight + " on"))
            return fail(std::string("no ") + sight);
        if (!play.tap(path) || !play.steps(30, std::string(sight) + " off"))
            return fail(std::string("no ") + sight);
    }
    // The next rifle and back, then a reload.
    if (!play.send({{"cmd", "key"}, {"key", "e"}, {"action", "press"}}) || !play.steps(60, "next rifle"))
        return fail("no weapon switch");
    if (!play.send({{"cmd", "key"}, {"key", "q"}, {"action", "press"}}) || !play.steps(60, "previous rifle"))
        return fail("no weapon switch");
    if (!play.send({{"cmd", "key"}, {"key", "r"}, {"action", "press"}}) || !play.steps(120, "reload"))
        return fail("no reload");
    return true;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void missionHitches(benchmark::State& state) {
    const char* levelEnv = getenv("LONGSHOT_HITCH_LEVEL");
    std::string level = levelEnv ? levelEnv : "1";
    bool windowed = getenv("LONGSHOT_HITCH_WINDOWED") != nullptr;
    char tmpl[] = "/tmp/longshot-bench-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::vector<Frame> all;
    double load = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        // Every rifle owned, so the switch has somewhere to go.
        std::vector<std::string> args = {"--screen", "1280x720", "--level", level};
        if (!windowed) args.insert(args.begin(), "--offscreen");
        const char* other = getenv("LONGSHOT_GAME");
        testsupport::GameProcess g(std::vector<std::string>{other && *other ? other : LONGSHOT_BINARY}, dir,
                                   args);
        for (int w = 1; w <= 6; w++)
            g.ok({{"cmd", "set_prefs"}, {"key", "PlayerWeapon" + std::to_string(w)}, {"value", 1}});
        Play play(g);
        std::string error;
        if (!playMission(g, play, load, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        g.send({{"cmd", "quit"}});
        g.wait();
        all = std::move(play.frames);
    }
    fs::remove_all(dir);
    if (all.empty()) return;
    // The frames of play, from the objective on (the load is its own figure).
    std::vector<Frame> playFrames;
    std::vector<double> ms, mainMs;
    for (auto& f : all)
        if (f.what != "load") playFrames.push_back(f), ms.push_back(f.ms), mainMs.push_back(f.mainMs);
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["worst_ms"] = percentile(ms, 1.0);
    state.counters["main_median_ms"] = percentile(mainMs, 0.5);
    state.counters["main_worst_ms"] = percentile(mainMs, 1.0);
    state.counters["load_ms"] = load;
    state.counters["frames"] = double(ms.size());
    // The worst by wall time (what a player feels) and by the main thread's own work (what
    // the frame did, apart from the machine's other load).
    auto worst = [&playFrames](double Frame::*by, const char* title) {
        std::sort(playFrames.begin(), playFrames.end(),
                  [by](const Frame& a, const Frame& b) { return a.*by > b.*by; });
        std::fprintf(stderr, "%s\n", title);
        for (size_t i = 0; i < std::min<size_t>(10, playFrames.size()); i++)
            std::fprintf(stderr, "  frame %5lld %7.1f ms (main thread %6.1f ms)  %s\n", playFrames[i].number,
                         playFrames[i].ms, playFrames[i].mainMs, playFrames[i].what.c_str());
    };
    std::fprintf(stderr, "play: median %.1f ms, 99th percentile %.1f, worst %.1f; main thread median %.1f\n",
                 percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), percentile(mainMs, 0.5));
    worst(&Frame::ms, "worst frames by wall time:");
    worst(&Frame::mainMs, "worst frames by the main thread's processor time:");
    // The load frame by frame where one stands out: the loading screen's frames and the
    // mission's first.
    for (auto& f : all)
        if (f.what == "load" && (f.ms > 2 * percentile(ms, 0.5) || f.mainMs > 2 * percentile(mainMs, 0.5)))
            std::fprintf(stderr, "  load frame %5lld %7.1f ms (main thread %6.1f ms)\n", f.number, f.ms,
                         f.mainMs);
    // Each labelled stretch: its first frame against its median.
    std::fprintf(stderr, "stretch: first frame / median (main thread first / median)\n");
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        std::vector<double> run, runMain;
        for (; j < all.size() && all[j].what == all[i].what; j++)
            run.push_back(all[j].ms), runMain.push_back(all[j].mainMs);
        std::fprintf(stderr, "  %-22s %7.1f / %5.1f ms (%6.1f / %5.1f) %4zu frames, worst %.1f\n",
                     all[i].what.c_str(), run[0], percentile(run, 0.5), runMain[0], percentile(runMain, 0.5),
                     run.size(), percentile(run, 1.0));
        i = j;
    }
}

BENCHMARK(missionHitches)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
