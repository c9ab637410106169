// The widget pass in a mission-sized scene: 10,000 scenery objects and a HUD of three
// canvases with 40 widgets each. Headless, so the figure is the pass's walk and layout
// (finding the canvases, tints, hit-test order), not GL.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

void buildScene() {
    World::get().reset();
    Screen::setSize(1280, 720);
    for (int i = 0; i < 100; i++) {
        GameObject* group = GameObject::create("Scenery");
        for (int j = 0; j < 100; j++) GameObject::create("Rock", group);
    }
    for (int c = 0; c < 3; c++) {
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>()->sortOrder = c;
        for (int w = 0; w < 40; w++) {
            GameObject* go = GameObject::create("Widget", canvas);
            auto* rt = go->addComponent<ui::RectTransform>();
            rt->anchoredPosition = {float(w * 30), float(c * 100)};
            rt->sizeDelta = {24, 24};
            go->addComponent<ui::Image>();
        }
    }
    World::get().frame(1.0 / 60);
}

void BM_WidgetWalk(benchmark::State& state) {
    log::setEcho(false);
    buildScene();
    for (auto _ : state) {
        int visited = 0;
        ui::forEachWidget([&](const ui::WidgetVisit&) { visited++; });
        benchmark::DoNotOptimize(visited);
    }
    World::get().reset();
}
BENCHMARK(BM_WidgetWalk)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrameWithHud(benchmark::State& state) {
    log::setEcho(false);
    buildScene();
    for (auto _ : state) World::get().frame(1.0 / 60);
    World::get().reset();
}
BENCHMARK(BM_HeadlessFrameWithHud)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
