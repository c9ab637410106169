// The software rasteriser's threads are given a core each when the process is confined to
// fewer cores than the machine has, and handed back all of the process's cores when that is
// undone; a process free to use every core leaves them where they are.
#include "engine/render/rasteriser_threads.h"

#include <sched.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "render_fixture.h"

using namespace engine;

namespace {

std::vector<int> coresOf(pid_t tid) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (sched_getaffinity(tid, sizeof set, &set) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; c++)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

void confineTo(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

class RasteriserThreads : public rendertest::GlTest {
protected:
    void SetUp() override {
        rendertest::GlTest::SetUp();
        if (HasFailure() || IsSkipped()) return;
        frame();  // the threads have run, and so named themselves
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer || !std::strstr(renderer, "llvmpipe"))
            GTEST_SKIP() << "the GL driver here is not llvmpipe";
        threads = render::rasteriserThreads();
        ASSERT_FALSE(threads.empty()) << "llvmpipe's threads were not found";
        original = coresOf(0);
        if (original.size() < 2) GTEST_SKIP() << "the process may use a single core";
    }
    void TearDown() override {
        if (!original.empty()) {
            confineTo(original);
            render::spreadRasteriserThreads(false);
        }
        rendertest::GlTest::TearDown();
    }
    std::vector<render::RasteriserThread> threads;
    std::vector<int> original;
};

TEST_F(RasteriserThreads, ConfinedRunsGetACoreEachAndGetThemAllBack) {
    // Two of the cores this process may use (on a two-core machine, one of them), so that the
    // process is confined to fewer cores than the machine has.
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    std::vector<int> pair(original.begin(), original.begin() + (online > 2 ? 2 : 1));
    confineTo(pair);
    EXPECT_EQ(render::spreadRasteriserThreads(true), int(threads.size()));
    for (const render::RasteriserThread& t : threads)
        EXPECT_EQ(coresOf(t.tid), std::vector<int>{pair[size_t(t.index) % pair.size()]})
            << "llvmpipe-" << t.index;
    // Drawing goes on with the threads where they were put.
    frame();
    render::spreadRasteriserThreads(false);
    for (const render::RasteriserThread& t : threads)
        EXPECT_EQ(coresOf(t.tid), pair) << "llvmpipe-" << t.index;
}

TEST_F(RasteriserThreads, AProcessFreeToUseEveryCoreIsLeftToTheKernel) {
    if (long(original.size()) < sysconf(_SC_NPROCESSORS_ONLN))
        GTEST_SKIP() << "this test run is itself confined to some of the cores";
    // Where the threads were before: spreading must not move them.
    std::vector<std::vector<int>> before;
    for (const render::RasteriserThread& t : threads) before.push_back(coresOf(t.tid));
    EXPECT_EQ(render::spreadRasteriserThreads(true), int(threads.size()));
    for (size_t i = 0; i < threads.size(); i++) EXPECT_EQ(coresOf(threads[i].tid), before[i]);
}

}  // namespace
