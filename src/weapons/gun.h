#pragma once
// The scoped sniper rifle in the player's hands: its firing cycle (shot, cool-down, bolt,
// reload), the ammunition counts, the zoom steps eased into the main camera, the scope
// opening and closing on "GunView" with the scope overlay, the walking bob and aiming lag,
// the spent case and the muzzle flash. The bullet itself is a separate template that the
// rifle creates, aims and leaves to fly on its own.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/fps/rifle_controls.h"

namespace engine {
class Camera;
class AudioSource;
class Animation;
class Animator;
namespace ui {
class Image;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace platform::fps {
class FpsCameraController;
}

namespace game {

class Gun : public engine::Behaviour, public platform::fps::RifleControls {
public:
    // The firing cycle (gunState).
    enum State { Ready = 0, CoolingDown = 1, WorkingBolt = 2, ReloadWanted = 3, Reloading = 4 };

    bool Active = true;
    std::string Bullets;  // prefab of the round; empty: no rounds and no muzzle flash
    float LifeTimeBullet = 5.f;
    std::string Shell;  // prefab of the spent case (carries a rigid body)
    engine::Ref<engine::GameObject> ShellSpawn;
    engine::Ref<engine::GameObject> MuzzlePoint;
    std::string MuzzleFX;  // prefab of the muzzle flash
    engine::Ref<engine::Camera> NormalCamera;
    float FireRate = 0.2f;
    float KickPower = 10.f;
    std::vector<float> ZoomFOVLists;
    int IndexZoom = 0;
    glm::vec2 Offset{0.f};
    float CooldownTime = 0.8f;
    float BoltTime = 0.35f;
    engine::Ref<engine::ui::Image> CrosshairImg;
    engine::Ref<engine::ui::Image> CrosshairZoom;
    bool HideGunWhileZooming = true;
    engine::AudioClipRef SoundGunFire;
    engine::AudioClipRef SoundBoltEnd;
    engine::AudioClipRef SoundBoltStart;
    engine::AudioClipRef SoundReloadStart;
    engine::AudioClipRef SoundReloadEnd;
    float MouseSensitive = 1.f;
    bool Zooming = false;
    bool SemiAuto = false;
    bool InfinityAmmo = true;
    int BulletNum = 1;
    int Spread = 0;
    int Clip = 30;
    int ClipSize = 30;
    int AmmoIn = 1;
    int AmmoPack = 90;
    int AmmoPackMax = 90;
    float MouseSensitiveZoom = 0.5f;
    bool boltout = false;
    float timefire = 0.f;
    int gunState = Ready;
    engine::Ref<engine::AudioSource> audiosource;
    float fovTemp = 60.f;
    float cooldowntime = 0.f;
    glm::quat rotationTemp{1.f, 0.f, 0.f, 0.f};
    glm::vec3 positionTemp{0.f};
    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    std::string BoltPose = "Bolt";
    engine::Ref<platform::fps::FpsCameraController> FPSmotor;
    engine::Ref<engine::GameObject> alternateScope;
    engine::Ref<engine::ui::Toggle> nightVision;
    engine::Ref<engine::ui::Toggle> heatVision;
    // Each round leaves a faint streak from the muzzle (BulletTrail).
    bool Tracer = true;

    void SetActive(bool active) override;
    void settleInHand() override;
    void Shoot() override;
    void Reload() override;
    void Zoom() override;
    void ZoomToggle() override;
    void ZoomDelta(int plus) override;
    void OffsetAdjust(glm::vec2 adj);
    // The scope opening or closing, started by Zoom().
    engine::Task ZoomDelay();
    // The scope on its way up (the half second before Zooming turns on) or down.
    bool scopeMoving() const { return runningSequences("ZoomDelay") > 0; }

    int roundsInClip() const override { return Clip; }
    int roundsPerClip() const override { return ClipSize; }

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    static void describe(engine::Describe<Gun>& d);

private:
    void fireRound(const engine::Camera& camera);
    void ejectShell();
    void stepFiringCycle(engine::Animation& anim);
    void startBolt(engine::Animation& anim);
    void startReload(engine::Animation& anim);
    void dropScope();
    void play(const engine::AudioClipRef& clip);
    engine::Animator* gunView() const;
    int zoomStep() const;
};

}  // namespace game
