/*
 * Gives each test a freshly reset world with fixed time and random state, plus builders that put
 * players, soldiers and boxes into it. A test builds its objects, steps a few frames so that
 * components can start and settle, then writes to the input record or calls damage and steps on.
 * Player and Soldier are plain bundles of pointers into the world, which owns the objects, so they
 * go stale at the next reset. Time moves only when a test steps it, at 60 frames per second.
 */
#pragma once
// A small first-person world for the package's tests: a real world, real physics and the
// project's data; a player assembled in code with the action record written by the test,
// soldiers built from the figure's parts, walls and ground as box colliders.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/death_listener.h"
#include "platform/fps/desktop_input.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/fps/soldier_ai.h"
#include "platform/fps/soldier_damage.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"

namespace fpstest {

// Stands in for the game's player and enemy scripts: counts the deaths it is told about and
// notes whether the soldier's AI was still running at that moment.
class DeathRecorder : public engine::Behaviour, public platform::fps::DeathListener {
public:
    int deaths = 0;
    bool aiRunningAtDeath = false;
    // Reads the AI's state during the call itself, which is how a test can tell whether the hook
    // ran before or after the AI was switched off. On the player there is no SoldierAI, so the
    // flag stays false.
    void OnDeath() override {
        deaths++;
        if (auto* ai = gameObject().getComponent<platform::fps::SoldierAI>())
            aiRunningAtDeath = ai->enabled();
    }
    static void describe(engine::Describe<DeathRecorder>& d) { d.field("deaths", &DeathRecorder::deaths); }
};

// Handles to the parts that player() builds; they own nothing and copy freely.
struct Player {
    engine::GameObject* root = nullptr;
    platform::fps::FirstPersonPlayer* fp = nullptr;
    platform::fps::DesktopInput* input = nullptr;  // written by the test (readDevices off)
    platform::fps::WeaponHolder* holder = nullptr;
    platform::fps::FpsCameraController* controller = nullptr;
    engine::GameObject* camera = nullptr;
    DeathRecorder* recorder = nullptr;
};

class FpsTest : public ::testing::Test {
protected:
    // Tests that loop over cases also call this directly, so it has to work on a world already in
    // use: reset comes first, then the time scale, which a slow-motion test may have left at 0.3
    // or 0. The fixed seed makes random draws repeat from run to run.
    void SetUp() override {
        engine::log::setEcho(false);
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        engine::Random::seed(7);
    }
    // The time scale is global, so it is put back here too, for tests that don't use this fixture.
    void TearDown() override {
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
    }
    void step(int frames) { engine::World::get().step(frames, 1.0 / 60.0); }
    // Adding 0.5 rounds to the nearest frame; a plain cast could lose one when a product such as
    // 1.3 * 60 lands just under 78.
    void seconds(double s) { step(int(s * 60.0 + 0.5)); }

    // A static block given by its centre and full size, not half extents: a size of 1 reaches 0.5
    // to each side.
    engine::GameObject* box(const char* name, glm::vec3 centre, glm::vec3 size) {
        auto* go = engine::GameObject::create(name);
        go->transform().setPosition(centre);
        go->addComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // One unit thick and centred at -0.5, so the walking surface is at y 0.
    engine::GameObject* ground() { return box("Ground", {0, -0.5f, 0}, {1000, 1, 1000}); }

    // A player standing at `at`, looking along +Z, with `weapons` list entries (entry 0 the knife).
    Player player(glm::vec3 at, int weapons = 3) {
        Player p;
        p.root = engine::GameObject::create("Player");
        p.root->setTag("Player");
        p.root->transform().setPosition(at);
        auto* cc = p.root->addComponent<engine::CharacterController>();
        // Height 1.8 around a centre at 0.9 puts the capsule's bottom at the root, so `at` is
        // where the feet stand.
        cc->height = 1.8f;
        cc->radius = 0.35f;
        cc->center = {0, 0.9f, 0};
        p.input = p.root->addComponent<platform::fps::DesktopInput>();
        // With device reading off, the record keeps whatever the test wrote until the test changes
        // it. A press must therefore be cleared by hand, and a look value turns the view again
        // every frame.
        p.input->readDevices = false;
        p.recorder = p.root->addComponent<DeathRecorder>();
        auto* rigGo = engine::GameObject::create("CameraRig", p.root);
        // Eye height; the body turns at the root and the camera hangs below this rig, so standing
        // on y 0 puts the eye at 1.6.
        rigGo->transform().setLocalPosition({0, 1.6f, 0});
        auto* rig = rigGo->addComponent<platform::fps::CameraRig>();
        p.camera = engine::GameObject::create("MainCamera", rigGo);
        p.camera->addComponent<engine::Camera>();
        p.controller = p.camera->addComponent<platform::fps::FpsCameraController>();
        auto* weaponCam = engine::GameObject::create("WeaponCamera", p.camera);
        rig->mainCamera = p.camera;
        rig->weaponCamera = weaponCam;
        p.holder = p.root->addComponent<platform::fps::WeaponHolder>();
        // Entry 0 is the knife, marked by unarmed and a swing delay; the others are firearms the
        // player already holds, so entry 1 is the first gun.
        for (int i = 0; i < weapons; i++) {
            auto* w = engine::GameObject::create("Weapon" + std::to_string(i), weaponCam);
            auto* item = w->addComponent<platform::fps::WeaponItem>();
            item->haveWeapon = true;
            item->unarmed = i == 0;
            item->meleeSwingDelay = i == 0 ? 0.5f : 0.f;
            p.holder->weaponOrder.push_back(w);
        }
        // Added last, when the controller, input, rig and holder are all in place. Its cameraRig
        // is not set here although tests read it, so the component finds it by itself.
        p.fp = p.root->addComponent<platform::fps::FirstPersonPlayer>();
        return p;
    }

    struct Soldier {
        engine::GameObject* root = nullptr;
        platform::fps::SoldierAI* ai = nullptr;
        platform::fps::SoldierDamage* damage = nullptr;
        DeathRecorder* recorder = nullptr;
        engine::GameObject* head = nullptr;
    };
    // The soldier's figure as the prefab has it: Model/Hips/Spine1 with a head and body zones.
    Soldier soldier(glm::vec3 at, float yawDegrees = 180.f) {
        // The default yaw of 180 faces -Z, towards a player standing at the origin.
        Soldier s;
        s.root = engine::GameObject::create("Soldier");
        s.root->transform().setPosition(at);
        s.root->transform().setEulerAngles({0, yawDegrees, 0});
        auto* cc = s.root->addComponent<engine::CharacterController>();
        cc->height = 1.85f;
        cc->radius = 0.4f;
        cc->center = {0, 0.925f, 0};
        auto* model = engine::GameObject::create("Model", s.root);
        auto* hips = engine::GameObject::create("Hips", model);
        hips->transform().setLocalPosition({0, 0.95f, 0});
        // Zone heights add up along the chain: hips at 0.95, chest at 0.95 + 0.1 + 0.35 = 1.40 and
        // head at 0.95 + 0.1 + 0.68 = 1.73. Shots in the tests are aimed by these numbers, so
        // moving a part moves what they hit.
        hips->addComponent<platform::fps::HitZone>()->radius = 0.2f;
        auto* spine = engine::GameObject::create("Spine1", hips);
        spine->transform().setLocalPosition({0, 0.1f, 0});
        auto* chest = engine::GameObject::create("Chest", spine);
        chest->transform().setLocalPosition({0, 0.35f, 0});
        chest->addComponent<platform::fps::HitZone>()->radius = 0.25f;
        s.head = engine::GameObject::create("Head", spine);
        s.head->transform().setLocalPosition({0, 0.68f, 0});
        auto* hz = s.head->addComponent<platform::fps::HitZone>();
        // Only the head names its zone; hips and chest keep the component's default.
        hz->zone = platform::fps::Zone::Head;
        hz->radius = 0.14f;
        // Sits on the same object as the AI, because OnDeath looks for SoldierAI there.
        s.recorder = s.root->addComponent<DeathRecorder>();
        s.ai = s.root->addComponent<platform::fps::SoldierAI>();
        s.damage = s.root->addComponent<platform::fps::SoldierDamage>();
        return s;
    }
};

}  // namespace fpstest
