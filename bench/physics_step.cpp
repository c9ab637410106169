// One physics step of a busy mission: 40 walking soldiers, 200 loose bodies (cases, crates,
// parachutes) on hilly ground, and 100 rays (bullets and ground checks).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

// Times movement, body simulation and ray queries together as one step. The library may call this
// function several times while it settles on an iteration count, so each call resets the world and
// reseeds the generator. The random draws then come in the same order and build the same layout.
// Everything before the state loop is untimed setup.
static void PhysicsStep(benchmark::State& state) {
    log::setEcho(false);
    World::get().reset();
    Random::seed(7);
    auto* ground = GameObject::create("Terrain");
    ground->transform().setPosition({-100, 0, -100});
    auto* terrain = ground->addComponent<TerrainCollider>();
    terrain->size = {200, 20, 200};
    terrain->resolution = 129;

    std::vector<CharacterController*> walkers;
    for (int i = 0; i < 40; i++) {
        auto* go = GameObject::create("Soldier");
        float x = Random::range(-80.f, 80.f), z = Random::range(-80.f, 80.f);
        // The ground height is sampled at the same x and z, so each walker starts 0.1 above the
        // slope under it.
        go->transform().setPosition({x, terrain->sampleHeight({x, 0, z}) + 0.1f, z});
        auto* cc = go->addComponent<CharacterController>();
        cc->center = {0, 1, 0};
        walkers.push_back(cc);
    }
    for (int i = 0; i < 200; i++) {
        auto* go = GameObject::create("Crate");
        float x = Random::range(-80.f, 80.f), z = Random::range(-80.f, 80.f);
        go->transform().setPosition({x, terrain->sampleHeight({x, 0, z}) + Random::range(0.5f, 5.f), z});
        // Odd indices get boxes and even ones spheres, 100 of each; radius 0.3 gives the spheres
        // the boxes' 0.6 width.
        if (i % 2)
            go->addComponent<BoxCollider>()->size = glm::vec3(0.6f);
        else
            go->addComponent<SphereCollider>()->radius = 0.3f;
        go->addComponent<Rigidbody>();
    }
    auto& physics = PhysicsWorld::get();
    World::get().step(150, 0.02);  // let the loose bodies land and settle

    std::vector<glm::vec3> headings;
    // The small offset keeps y at 0.001, so normalising never divides by zero even when both draws
    // are 0.
    for (int i = 0; i < 40; i++)
        headings.push_back(glm::normalize(glm::vec3(Random::range(-1.f, 1.f), 0, Random::range(-1.f, 1.f)) +
                                          glm::vec3(1e-3f)));
    // Bullets fly as ray segments of one frame's flight; soldiers check the ground below.
    std::vector<std::pair<Ray, float>> rays;
    for (int i = 0; i < 60; i++) {
        glm::vec3 from{Random::range(-90.f, 90.f), Random::range(2.f, 30.f), Random::range(-90.f, 90.f)};
        glm::vec3 dir = glm::normalize(
            glm::vec3(Random::range(-1.f, 1.f), Random::range(-0.5f, 0.f), Random::range(-1.f, 1.f)));
        rays.push_back({{from, dir}, 15.f});
    }
    // Origins are read once, after settling, and do not follow the walkers. Each ray starts 1
    // above the position and runs 1.2 down, ending 0.2 below it.
    for (int i = 0; i < 40; i++)
        rays.push_back({{walkers[i]->transform().position() + glm::vec3(0, 1, 0), {0, -1, 0}}, 1.2f});
    long hits = 0;
    for (auto _ : state) {
        // Speed 3 over a 0.02 step gives about 0.06 of travel per move, plus 0.05 downwards.
        for (int i = 0; i < 40; i++) walkers[i]->move(headings[i] * (3.f * 0.02f) + glm::vec3(0, -0.05f, 0));
        physics.fixedStep();
        for (auto& r : rays) {
            RaycastHit hit;
            hits += Physics::raycast(r.first, hit, r.second);
        }
    }
    // Keeps the hit count observable, so the compiler cannot discard it as unused.
    benchmark::DoNotOptimize(hits);
    World::get().reset();
}
BENCHMARK(PhysicsStep)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
