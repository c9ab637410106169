/*
 * Builds a complete armed player in code and hands the tests pointers to its parts. A test calls
 * rig() once the fixture has reset the world, then moves time on in fixed frames with step(),
 * seconds() or until(). The objects are put together detached from the world, the caller's changes
 * to the gun are applied, and only then does the scene take them over, so components wake with
 * their references already set. The fixed random seed and frame length make runs repeatable.
 */
#pragma once
// A real world with the project's data and a player holding one scoped rifle: the camera
// controller of the shooter kit on the main camera, the rifle's named clips built here with
// known lengths (shot 0.2 s, bolt 0.6 s, reload 1 s), the scope view "GunView" with the
// game's own animator, the scope overlay and the two vision toggles of the HUD.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/toggle.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/desktop_input.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/touch/virtual_input.h"
#include "weapons/gun.h"

namespace weapontest {

// At this length the shot clip lasts 12 frames, the bolt 36 and the reload 60.
constexpr double kFrame = 1.0 / 60.0;

class WeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::Screen::setSize(1280, 720);
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        engine::Random::seed(11);
    }
    // The time scale is put back separately, so a test that slowed the game does not slow the next
    // one.
    void TearDown() override {
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
    }
    static void step(int frames = 1) { engine::World::get().step(frames, kFrame); }
    // Rounds to the nearest whole frame: 0.6 s gives 36. Without the added half, a quotient just
    // under 36 would be cut to 35. Anything shorter than half a frame runs no frame at all.
    static void seconds(double s) { step(int(s / kFrame + 0.5)); }
    // Runs frames until the game time reaches `t` (seconds since the world's reset).
    static void until(double t) {
        while (engine::Time::time() + 1e-9 < t) step();
    }

    // Holds borrowed pointers only. The scene owns the objects once rig() returns, so a Rig must
    // not be used after the world is reset.
    struct Rig {
        engine::GameObject* player = nullptr;
        platform::fps::FirstPersonPlayer* fp = nullptr;
        platform::fps::DesktopInput* input = nullptr;
        engine::Camera* camera = nullptr;
        platform::fps::FpsCameraController* controller = nullptr;
        engine::GameObject* gunView = nullptr;
        engine::GameObject* overlay = nullptr;
        engine::ui::Toggle* night = nullptr;
        engine::ui::Toggle* heat = nullptr;
        game::Gun* gun = nullptr;
        engine::Animation* anim = nullptr;
        engine::AudioSource* audio = nullptr;
    };

    // The last key sets the clip's length. The keys move the child object named "Bolt", whichever
    // clip is being built, so the rifle needs a child of that name.
    static engine::AnimationClip clip(const char* name, float length) {
        engine::AnimationClip c(name);
        c.positionKey("Bolt", 0.f, {0, 0, 0}).positionKey("Bolt", length, {0, 0, -0.05f});
        return c;
    }

    // `configure` runs before the rifle wakes, as the scene's own values would be set.
    template <class F>
    Rig rig(F configure, bool withGround = false) {
        Rig r;
        if (withGround) {
            auto* g = engine::GameObject::create("Ground");
            // The box is 1 high, so a centre at -0.5 puts its top at y = 0, level with the
            // player's feet.
            g->transform().setPosition({0, -0.5f, 0});
            g->addComponent<engine::BoxCollider>()->size = {400, 1, 400};
        }
        // The local variables own the detached objects until they are moved away. Raw pointers for
        // the Rig are therefore taken while the owner still holds the object.
        auto holder = engine::GameObject::createDetached("Player");
        r.player = holder.get();
        r.player->setTag("Player");
        auto* cc = r.player->addComponent<engine::CharacterController>();
        cc->height = 1.8f;
        cc->radius = 0.35f;
        // Half of the height of 1.8, which puts the bottom of the capsule at the player's origin.
        cc->center = {0, 0.9f, 0};
        r.input = r.player->addComponent<platform::fps::DesktopInput>();
        // Keeps the real mouse and keyboard out, so that only what a test sets reaches the player.
        r.input->readDevices = false;
        r.fp = r.player->addComponent<platform::fps::FirstPersonPlayer>();

        auto rigGo = engine::GameObject::createDetached("CameraRig");
        rigGo->transform().setLocalPosition({0, 1.6f, 0});
        auto* rigC = rigGo->addComponent<platform::fps::CameraRig>();
        auto cam = engine::GameObject::createDetached("MainCamera");
        cam->setTag("MainCamera");
        r.camera = cam->addComponent<engine::Camera>();
        r.controller = cam->addComponent<platform::fps::FpsCameraController>();
        auto wcam = engine::GameObject::createDetached("WeaponCamera");
        auto view = engine::GameObject::createDetached("GunView");
        auto* animator = view->addComponent<engine::Animator>();
        animator->setController(engine::loadControllerFile("gun_view"));
        auto rifle = engine::GameObject::createDetached("Rifle");
        rifle->transform().setLocalPosition({0.16f, -0.17f, 0.42f});
        auto bolt = engine::GameObject::createDetached("Bolt");
        rifle->addChild(std::move(bolt));
        r.anim = rifle->addComponent<engine::Animation>();
        // Neither clips nor sound may start by themselves; what plays in a test then comes from
        // the gun or from the test.
        r.anim->playAutomatically = false;
        r.anim->addClip(clip("Idle", 0.1f));
        r.anim->addClip(clip("Shoot", 0.2f));
        r.anim->addClip(clip("Bolt", 0.6f));
        r.anim->addClip(clip("Reload", 1.0f));
        r.audio = rifle->addComponent<engine::AudioSource>();
        r.audio->playOnAwake = false;
        r.gun = rifle->addComponent<game::Gun>();
        r.gun->NormalCamera = r.camera;
        r.gun->ZoomFOVLists = {40.f, 20.f, 10.f};
        r.gun->SoundGunFire = engine::AudioClip::find("RifleShot");
        r.gun->SoundBoltStart = engine::AudioClip::find("BoltStart");

        // The cross references must be set before the moves below, because wcam.get() and
        // cam.get() no longer give the object once it has been handed over.
        r.controller->player = r.fp;
        r.controller->weaponCamera = wcam.get();
        rigC->mainCamera = cam.get();
        rigC->weaponCamera = wcam.get();
        r.fp->cameraRig = rigC;
        r.gunView = view.get();
        // Joined from the inside out: rifle, view, weapon camera, main camera, camera rig, player.
        // Each move empties its local variable, so a parent has to receive its children before it
        // is moved itself.
        view->addChild(std::move(rifle));
        wcam->addChild(std::move(view));
        cam->addChild(std::move(wcam));
        rigGo->addChild(std::move(cam));
        r.player->addChild(std::move(rigGo));

        auto hud = engine::GameObject::createDetached("Hud");
        auto overlay = engine::GameObject::createDetached("ScopeOverlay");
        // Starts hidden, as the rifle begins unscoped.
        overlay->setActive(false);
        r.overlay = overlay.get();
        r.gun->alternateScope = r.overlay;
        auto night = engine::GameObject::createDetached("NightVision");
        r.night = night->addComponent<engine::ui::Toggle>();
        auto heat = engine::GameObject::createDetached("HeatVision");
        r.heat = heat->addComponent<engine::ui::Toggle>();
        r.gun->nightVision = r.night;
        r.gun->heatVision = r.heat;
        hud->addChild(std::move(overlay));
        hud->addChild(std::move(night));
        hud->addChild(std::move(heat));

        // Comes after all the defaults above, so the caller can replace any of them, such as the
        // zoom list or the overlay.
        configure(*r.gun);
        auto& scene = engine::World::get().activeScene();
        // The HUD goes in before the player, so the overlay and both toggles are already in the
        // scene when the rifle joins it.
        scene.adoptRoot(std::move(hud));
        scene.adoptRoot(std::move(holder));
        return r;
    }
    // For tests that need neither changes to the gun nor ground under the player.
    Rig rig() {
        return rig([](game::Gun&) {});
    }
};

}  // namespace weapontest
