// Offscreen frame time at 1280x720 on llvmpipe: terrain, 20 figures (boxes and capsules),
// rain, fog and the sun's shadows, the way a mission looks through the scope-less view.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/sdl_display.h"
#include "engine/render/terrain.h"

using namespace engine;

namespace {

// Builds the whole scene from an empty world, so the runs with and without shadows differ only in
// the sun's flag.
void buildScene(bool shadows) {
    World::get().reset();
    auto* rs = GameObject::create("RenderSettings")->addComponent<RenderSettings>();
    rs->fog = true;
    rs->fogStartDistance = 40;
    rs->fogEndDistance = 150;
    auto* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({45, -35, 0});
    sun->addComponent<Light>()->shadows = shadows;
    auto* terrainGo = GameObject::create("Terrain");
    terrainGo->transform().setPosition({-150, 0, -150});
    auto* t = terrainGo->addComponent<Terrain>();
    t->size = {300, 30, 300};
    t->hills.flatCentre = 0.22f;
    auto* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 7, -24});
    cam->transform().setEulerAngles({6, 0, 0});
    cam->addComponent<Camera>()->farClipPlane = 400;
    auto* rain = GameObject::create("Rain");
    rain->transform().setEulerAngles({90, 0, 0});
    auto* p = rain->addComponent<ParticleSystem>();
    p->shape = ParticleShape::Box;
    p->shapeSize = {40, 1, 40};
    // At 1500 a second, each living 1.2 seconds, about 1800 drops are alive at once, which stays
    // under the cap of 2000 set below.
    p->emissionRate = 1500;
    p->lifetime = 1.2f;
    p->startSpeed = 18;
    p->startSize = 0.03f;
    p->renderMode = ParticleRenderMode::Stretch;
    p->followCamera = true;
    p->maxParticles = 2000;
    auto body = Material::create("Standard");
    body->setColor({0.36f, 0.4f, 0.26f, 1});
    for (int i = 0; i < 20; i++) {
        auto* go = GameObject::create("Figure");
        bool box = i % 2;
        // Five columns 6 apart and four rows 8 apart: figure 7 stands at x = 0, z = 18. The rows
        // lie 34 to 58 beyond the camera's z of -24.
        go->transform().setPosition({float(i % 5) * 6 - 12, 2.2f, 10.f + float(i / 5) * 8});
        go->addComponent<MeshFilter>()->mesh = Mesh::find(box ? "Cube" : "Capsule");
        go->addComponent<MeshRenderer>()->setSharedMaterial(body);
    }
    World::get().step(60);  // rain has filled its volume
}

// The display is obtained first, and a null one ends the run before any scene is built. Scene
// building and the rain's warm-up stay outside the timed loop, where each iteration advances the
// world once and then presents.
void frames(benchmark::State& state) {
    Display* display = benchsupport::offscreenDisplay(state);
    if (!display) return;
    std::string error;
    buildScene(state.range(0) != 0);
    for (auto _ : state) {
        World::get().step(1);
        display->present();  // glFinish: the frame is really drawn
    }
    // The library divides a rate counter by the elapsed time, so 100 iterations in 2 seconds would
    // report 50.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    World::get().reset();
}
// Runs with shadows first, then without. Wall time is used because llvmpipe rasterises on worker
// threads, whose work the main thread's processor time would leave out.
BENCHMARK(frames)->Arg(1)->Arg(0)->ArgName("shadows")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
