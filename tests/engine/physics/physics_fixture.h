#pragma once
// A headless world with the game's project settings, stepped one physics step per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

using namespace engine;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        ASSERT_EQ(loadProjectSettings(LONGSHOT_SOURCE_DATA_DIR "/project.json"), "");
        World::get().reset();
    }
    void TearDown() override { World::get().reset(); }

    // One frame of 0.02 s: exactly one physics step.
    static void step(int frames = 1) { World::get().step(frames, 0.02); }

    static GameObject* box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        auto* go = GameObject::create(name);
        go->transform().setPosition(pos);
        auto* c = go->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return go;
    }

    static GameObject* ground(float y = 0.f) { return box("Ground", {0, y - 0.5f, 0}, {200, 1, 200}); }

    // A terrain of size × size centred on the origin, rising along +x at `degrees`.
    static TerrainCollider* slope(float degrees, float size = 64.f) {
        auto* go = GameObject::create("Terrain");
        go->transform().setPosition({-size / 2, 0, -size / 2});
        HeightField f;
        f.size = {size, std::max(size * std::tan(glm::radians(degrees)), 0.01f), size};
        f.resolution = 33;
        f.heights.resize(33 * 33);
        for (int j = 0; j < 33; j++)
            for (int i = 0; i < 33; i++) f.heights[j * 33 + i] = degrees > 0 ? i / 32.f : 0.f;
        auto* t = go->addComponent<TerrainCollider>();
        t->setHeightField(f);
        return t;
    }

    // A standing walker: capsule 2 high, radius 0.5, its feet at the object's position.
    static CharacterController* walker(glm::vec3 feet, const std::string& name = "Walker") {
        auto* go = GameObject::create(name);
        go->transform().setPosition(feet);
        auto* cc = go->addComponent<CharacterController>();
        cc->center = {0, 1, 0};
        cc->height = 2;
        cc->radius = 0.5f;
        cc->stepOffset = 0.3f;
        cc->skinWidth = 0.05f;
        return cc;
    }
};

}  // namespace physics_test
