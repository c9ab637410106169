// One frame of a busy mission: 10,000 updating behaviours and 1,000 running sequences.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

// Fills a world with 100 groups of 100 spinners, gives some of them an endless coroutine, and
// times whole world frames at a fixed 1/60 s. The coroutines count their resumptions through a
// pointer to a local of the benchmark function, so the world must be reset before that function
// returns.
class Spinner : public engine::Behaviour {
public:
    float angle = 0;
    void update() override { angle += engine::Time::deltaTime(); }
};

engine::Task Patrol(int* steps) {
    for (;;) {
        ++*steps;
        co_await engine::next_frame();
    }
}

// At 1/60 s a frame, 0.05 s is about three frames, so most frames only check this wait.
engine::Task Sentry(int* steps) {
    for (;;) {
        ++*steps;
        co_await engine::wait(0.05);
    }
}

void BM_CoreFrame(benchmark::State& state) {
    engine::log::setEcho(false);
    engine::World& world = engine::World::get();
    world.reset();
    int steps = 0;
    for (int i = 0; i < 100; i++) {
        engine::GameObject* group = engine::GameObject::create("Group");
        for (int j = 0; j < 100; j++) {
            auto* s = engine::GameObject::create("Spinner", group)->addComponent<Spinner>();
            // Ten spinners per group, five of each kind, make the 1,000 sequences.
            if (j < 10)
                s->startSequence(j % 2 ? "Patrol" : "Sentry", j % 2 ? Patrol(&steps) : Sentry(&steps));
        }
    }
    world.frame(1.0 / 60);
    for (auto _ : state) world.frame(1.0 / 60);
    state.counters["behaviours"] = double(world.updatingBehaviours());
    state.counters["sequences"] = double(world.sequenceCount());
    benchmark::DoNotOptimize(steps);
    world.reset();
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
