// What a scene costs the machine, measured on the real binary the way a player starts it:
// peak resident memory (VmHWM, the process's high-water mark, the GL driver's share
// included) over a played stretch of each scene, and the time from launching the game to
// its first drawn frame of that scene. Offscreen at 1280x720, and headless for the game's
// own share without a driver. A mission is played as in bench/mission_frame.cpp: its
// opening runs, the objective closes, and the scope goes up for a while.
//
// Counters, medians over the iterations: peak_mb, first_frame_ms (scene 0 is the menu:
// start to the first menu frame), and load_peak_mb, the high-water mark once the scene's first
// frame is drawn (loading, the surfaces painted for it, its programs compiled), so a peak that
// play raises further shows apart from one that the start already set. A scene load without the process start
// is timed by bench/front_end.cpp (missionLoad).
//
// Two ways into a mission. `offscreen` and `headless` start it with `--level` on a fresh store,
// where the mission's own defaults stand: motion blur is on, so the world's camera draws through
// images of its own (the blur's input, output and history). `offscreen_from_menu` goes the way a
// player does: the game starts at the menu, whose first start stores the device's quality choice
// (motion blur off, the view distance and lines for its memory), and the mission is loaded from
// there in the same process, so its peak also carries whatever the menu left behind. There
// first_frame_ms is the load alone (the load command to the mission's first frame) and
// menu_peak_mb the high-water mark before it.
//
//   build/bench_memory_startup                                  every scene, every way in
//   build/bench_memory_startup --benchmark_filter=offscreen/scene:1/
//   build/bench_memory_startup --benchmark_filter=from_menu/scene:1/
//   LONGSHOT_GAME=/tmp/old/longshot build/bench_memory_startup    another build, for a before and after
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The process's peak resident set in MB, 0 when it cannot be read.
double peakMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Plays a stretch of the scene the game was started in: the menu simply runs; a mission runs
// its opening, has its objective closed and raises the scope.
bool play(testsupport::GameProcess& game, int scene) {
    auto step = [&](int frames) { return game.ok({{"cmd", "step"}, {"frames", frames}}); };
    if (scene == 0) return step(300);
    if (!step(90)) return false;
    game.send(
        {{"cmd", "call"}, {"path", "GameManager"}, {"component", "GameManager"}, {"method", "CameraCutEnd"}});
    if (!step(60)) return false;
    game.send({{"cmd", "button"}, {"name", "Zoom"}, {"action", "press"}});
    return step(150);
}

enum class Start { Level, FromMenu };

void scene(benchmark::State& state, bool offscreen, Start way = Start::Level) {
    signal(SIGPIPE, SIG_IGN);  // a game that ends early must not take the benchmark with it
    int index = int(state.range(0));
    std::vector<double> peaks, firsts, loadPeaks, menuPeaks;
    for (auto _ : state) {
        char tmpl[] = "/tmp/longshot-bench-XXXXXX";
        fs::path dir = mkdtemp(tmpl);
        auto start = std::chrono::steady_clock::now();
        const char* other = std::getenv("LONGSHOT_GAME");
        std::vector<std::string> options = {offscreen ? "--offscreen" : "--headless", "--screen", "1280x720"};
        if (way == Start::Level) options.insert(options.end(), {"--level", std::to_string(index)});
        testsupport::GameProcess game(dir, options, other && *other ? other : LONGSHOT_BINARY);
        bool ok = true;
        if (way == Start::FromMenu) {
            // The menu's first start stores the quality choice; its splash has gone by then.
            ok = game.ok({{"cmd", "step"}, {"frames", 120}});
            menuPeaks.push_back(peakMegabytes(game.pid()));
            start = std::chrono::steady_clock::now();
            ok = ok && game.ok({{"cmd", "load"}, {"index", index}});
        }
        ok = ok && game.ok({{"cmd", "step"}, {"frames", 1}});
        double first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double loadPeak = peakMegabytes(game.pid());
        ok = ok && play(game, index);
        double peak = peakMegabytes(game.pid());
        game.send({{"cmd", "quit"}});
        game.wait();
        fs::remove_all(dir);
        if (!ok) {
            state.SkipWithError("the game did not start or answer in that scene");
            return;
        }
        state.SetIterationTime(first);
        peaks.push_back(peak);
        loadPeaks.push_back(loadPeak);
        firsts.push_back(first * 1e3);
    }
    state.counters["peak_mb"] = median(peaks);
    state.counters["load_peak_mb"] = median(loadPeaks);
    state.counters["first_frame_ms"] = median(firsts);
    if (!menuPeaks.empty()) state.counters["menu_peak_mb"] = median(menuPeaks);
}

void offscreen(benchmark::State& state) {
    scene(state, true);
}
void headless(benchmark::State& state) {
    scene(state, false);
}
void offscreen_from_menu(benchmark::State& state) {
    scene(state, true, Start::FromMenu);
}
BENCHMARK(offscreen)->DenseRange(0, 15)->ArgName("scene")->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(headless)->DenseRange(0, 15)->ArgName("scene")->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(offscreen_from_menu)
    ->DenseRange(1, 15)
    ->ArgName("scene")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
