// Animation cost of a mission's squad: 30 of the game's soldier figures (the prefab's full
// skeleton with elbows and knees) playing the package's clips, half running and half
// cross-fading between idle and aim, sampled as the frame's animation pass does.
#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "platform/fps/soldier_clips.h"

namespace {

void BM_SoldierFigures30(benchmark::State& state) {
    engine::log::setEcho(false);
    engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
    engine::World& world = engine::World::get();
    world.reset();
    std::vector<engine::Animation*> figures;
    for (int i = 0; i < 30; i++) {
        engine::GameObject* s = engine::instantiate("soldier", {2.f * i, 0, 20}, glm::quat(1, 0, 0, 0));
        if (!s) {
            state.SkipWithError("the soldier prefab did not load");
            return;
        }
        // The AI would turn them toward a player that is not here: the clips alone are measured.
        for (auto& c : s->components())
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) b->setEnabled(false);
        auto* a = s->child(0)->getComponent<engine::Animation>();
        platform::fps::addSoldierClips(*a);
        a->play(i % 2 ? "run" : "idle");
        figures.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0)
            for (size_t i = 0; i < figures.size(); i += 2)
                figures[i]->crossFade((frame / 30) % 2 ? "aim" : "idle", 0.25f);
        world.step(1, 1.0 / 60.0);
    }
    world.reset();
}
BENCHMARK(BM_SoldierFigures30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
