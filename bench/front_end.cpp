// The front end's two waits a player feels: from launching the game to the first drawn frame
// of the menu (offscreen at 1280x720, the real binary driven through its automation pipe),
// and a mission's scene from its file to its first drawn frame (in process, without the
// loading screen's fake second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "engine/app/app.h"
#include "engine/app/display.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sdl_display.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string gameBinary() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "longshot").string();
}

// Launch, one frame, quit: the time until the reply to that first frame's step.
void menuFirstFrame(benchmark::State& state) {
    char tmpl[] = "/tmp/longshot-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    for (auto _ : state) {
        fs::remove_all(dir);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            state.SkipWithError("no pipes");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDERR_FILENO);
            close(in[1]), close(out[0]);
            std::string bin = gameBinary();
            execl(bin.c_str(), bin.c_str(), "--offscreen", "--automation", "--screen", "1280x720", "--seed",
                  "1", "--data-dir", dir.c_str(), nullptr);
            _exit(127);
        }
        close(in[0]), close(out[1]);
        FILE* to = fdopen(in[1], "w");
        FILE* from = fdopen(out[0], "r");
        std::fputs("{\"cmd\": \"step\", \"frames\": 1}\n", to);
        std::fflush(to);
        int c;
        while ((c = std::fgetc(from)) != EOF && c != '\n') {
        }
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        std::fputs("{\"cmd\": \"quit\"}\n", to);
        std::fclose(to);
        std::fclose(from);
        waitpid(pid, nullptr, 0);
        if (c == EOF) state.SkipWithError("the game gave no reply");
    }
    fs::remove_all(dir);
}
BENCHMARK(menuFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A scene from its file (prefabs read again too) to its first drawn frame: the menu (0) and
// the missions.
void missionLoad(benchmark::State& state) {
    Display* display = benchsupport::offscreenDisplay(state);
    if (!display) return;
    std::string error;
    benchsupport::DataFolder data;
    int level = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World::get().reset();
        clearPrefabCache();
        state.ResumeTiming();
        if (!SceneManager::loadSceneNow(level, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        World::get().step(1);
        display->present();
    }
    World::get().reset();
}
BENCHMARK(missionLoad)->DenseRange(0, 15)->ArgName("scene")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
