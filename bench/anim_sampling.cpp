// Animation and tween cost of a busy frame: 100 soldiers with a 12-part skeleton cross-fading
// between running and standing, plus 200 interface tweens.
#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/tween/tween.h"

namespace {

// Builds looping clips for a two-level skeleton, then times world steps while 100 such skeletons
// change clips and a pool of scale tweens is kept topped up. The clip's paths must match the
// `Hips/PartN` objects created under each soldier.
engine::AnimationClip limbClip(const char* name, float swing) {
    engine::AnimationClip clip(name, engine::WrapMode::Loop);
    for (int part = 0; part < 12; part++) {
        std::string path = "Hips/Part" + std::to_string(part);
        for (int k = 0; k <= 4; k++) {
            float t = k * 0.25f;
            clip.eulerKey(path, t, {swing * ((k % 2) ? 1.f : -1.f), 0, 0}, engine::Interpolation::Smooth);
            clip.positionKey(path, t, {0, 0.01f * k, 0}, engine::Interpolation::Smooth);
        }
    }
    return clip;
}

void BM_AnimationFrame(benchmark::State& state) {
    engine::log::setEcho(false);
    engine::World& world = engine::World::get();
    world.reset();
    std::vector<engine::Animation*> soldiers;
    for (int i = 0; i < 100; i++) {
        auto* soldier = engine::GameObject::create("Soldier");
        auto* hips = engine::GameObject::create("Hips", soldier);
        for (int part = 0; part < 12; part++) engine::GameObject::create("Part" + std::to_string(part), hips);
        auto* a = soldier->addComponent<engine::Animation>();
        a->addClip(limbClip("Run", 40));
        a->addClip(limbClip("Idle", 5));
        a->play("Idle");
        soldiers.push_back(a);
    }
    auto* canvas = engine::GameObject::create("Canvas");
    int frame = 0;
    // The wanted clip flips every 20 frames, in opposite phase for neighbours: at frame 0 soldier
    // 0 gets Idle and soldier 1 Run, at frame 20 they swap. In between, the same clip is asked for
    // again every frame.
    for (auto _ : state) {
        // Half the soldiers are always between two clips.
        for (size_t i = 0; i < soldiers.size(); i++)
            soldiers[i]->crossFade(((frame / 20 + int(i)) % 2) ? "Run" : "Idle", 0.3f);
        // Tweens are added 20 at a time, so the count climbs from zero over the first iterations
        // and can pass 200: 199 running becomes 219.
        if (platform::tween::runningCount() < 200)
            for (int i = 0; i < 20; i++) {
                auto* item = engine::GameObject::create("Item", canvas);
                // Captured by value, since the callback runs long after this loop's variable is
                // gone. Destroying the item there keeps finished ones from piling up under the
                // canvas.
                platform::tween::scale(*item, glm::vec3(1), 0.5f).setOnComplete([item] {
                    engine::destroy(item);
                });
            }
        world.step(1);
        frame++;
    }
    world.reset();
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
