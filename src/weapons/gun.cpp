/*
 * The rifle's firing runs as a state machine in gunState: Shoot and Reload act only from Ready,
 * and stepFiringCycle, called from update, moves the cycle on by game time and animation progress.
 * A round passes from AmmoPack to Clip on a reload and from Clip to AmmoIn, the chamber, when the
 * bolt works. Zooming and IndexZoom are set by the zoom calls and read in update, which eases the
 * camera's field of view and picks the mouse sensitivity. fixedUpdate moves the rifle round the
 * rest pose, which awake must store before anything displaces it.
 */
#include "weapons/gun.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/data/prefab.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "platform/fps/fps_camera_controller.h"
#include "vision/vision_effect.h"
#include "weapons/bullet_trail.h"

namespace game {

namespace {
// One unit in the parent's space: how far below its rest place the rifle starts before it rises.
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
}

// --- Creation and scene start ----------------------------------------------------------------

void Gun::awake() {
    // The rest pose has to be read before the rifle is lowered below, since fixedUpdate, SetActive
    // and settleInHand all measure from it.
    rotationTemp = transform().localRotation();
    positionTemp = transform().localPosition();
    // The rifle comes up from below: the per-step motion raises it into place. A rifle on
    // display (the store's stand, its Gun switched off) stays where it was put.
    if (enabled()) transform().setLocalPosition(positionTemp - kUp);
    // The weapon holder may put this rifle away before its first frame; the view must then
    // go back to the camera's own field of view, not to an unread one.
    if (NormalCamera) fovTemp = NormalCamera->fieldOfView;
}

void Gun::start() {
    // The bolt and reload states wait on clip progress, so the clips have to keep running while
    // the rifle is hidden behind the scope.
    if (auto* anim = getComponent<engine::Animation>())
        anim->cullingType = engine::AnimationCullingType::AlwaysAnimate;
    // Climbing to the top first lets the search find the controller in any branch of the player's
    // hierarchy, not only below the rifle.
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    FPSmotor = root->getComponentInChildren<platform::fps::FpsCameraController>(true);
    Zooming = false;
    audiosource = getComponent<engine::AudioSource>();
    if (NormalCamera)
        fovTemp = NormalCamera->fieldOfView;
    else
        engine::log::error("Gun on ", gameObject().path(), ": no NormalCamera, the scope cannot zoom");
    // The chamber holds one round at most, so a larger starting value is cut to 1.
    AmmoIn = std::min(AmmoIn, 1);
}

// --- Public operations -------------------------------------------------------------------------

void Gun::SetActive(bool active) {
    Active = active;
    gameObject().setActive(active);
    Zooming = false;
    dropScope();
    IndexZoom = 0;
    // Lowered again as in awake, so each time it is drawn fixedUpdate raises it into place.
    transform().setLocalPosition(positionTemp - kUp);
    // Set at once rather than eased, because update returns before its easing when Active is
    // false.
    if (NormalCamera) NormalCamera->fieldOfView = fovTemp;
    // Put away while zoomed, the rifle would leave the weapon view hidden for the knife that
    // comes next: nothing else shows it again.
    if (!active && FPSmotor && HideGunWhileZooming) FPSmotor->showGun(true);
}

// Skips the rise. It has to come after SetActive(true), which lowers the rifle again.
void Gun::settleInHand() {
    transform().setLocalPosition(positionTemp);
}

void Gun::Shoot() {
    // With FireRate 0.2, a shot at 10.0 s blocks the next until just after 10.2 s. For a
    // bolt-action rifle the wait is longer in practice, as gunState must also come back to Ready.
    if (!Active || !(engine::Time::time() > double(timefire) + double(FireRate)) || gunState != Ready) return;
    if (AmmoIn >= 1) {
        if (FPSmotor) FPSmotor->kick = KickPower;
        play(SoundGunFire);
        // Each of the BulletNum rounds draws its own spread, but together they use up one round of
        // AmmoIn.
        if (NormalCamera)
            for (int i = 0; i < BulletNum; i++) fireRound(*NormalCamera);
        // Lets the bolt throw out one case for this shot.
        boltout = false;
        if (auto* anim = getComponent<engine::Animation>()) {
            anim->stop();
            anim->play(ShootPose);
        }
        timefire = float(engine::Time::time());
        cooldowntime = timefire;
        // A semi-automatic rifle has no bolt state: the case leaves now and the next round is
        // chambered in the same call. With Clip at 5, the shot ends with AmmoIn 1, Clip 4 and
        // gunState still Ready.
        if (SemiAuto) {
            ejectShell();
            if (Clip <= 0) {
                gunState = ReloadWanted;
            } else {
                AmmoIn = 1;
                Clip--;
            }
        } else {
            gunState = CoolingDown;
            AmmoIn--;
        }
    }
    // This replaces the CoolingDown set above when the magazine is empty, so the last shot leads
    // straight to the reload. Pulling the trigger with nothing loaded asks for a reload here too.
    if (Clip <= 0) gunState = ReloadWanted;
}

void Gun::Reload() {
    if (gunState != Ready) return;
    // What is left in the magazine is thrown away with it, not put back in the pack.
    AmmoIn = 0;
    Clip = 0;
    gunState = ReloadWanted;
}

// Zooming does not change here: ZoomDelay reads it to choose between opening and closing, and
// flips it after its wait. Until then scopeMoving() reports the change under way.
void Gun::Zoom() {
    if (auto* view = gunView()) view->setEnabled(true);
    startSequence("ZoomDelay", ZoomDelay());
}

void Gun::ZoomToggle() {
    Zooming = true;
    // The cast to int matters: on an empty list the unsigned size minus one would wrap to a huge
    // number. With three steps, calls from index 0 give 1, then 2, then 0 with the zoom off.
    if (IndexZoom < int(ZoomFOVLists.size()) - 1) {
        IndexZoom++;
    } else {
        Zooming = false;
        IndexZoom = 0;
    }
}

void Gun::ZoomDelta(int plus) {
    if (!Active) return;
    // A value below 1, zero included, steps down. The index stops at both ends instead of
    // wrapping, and Zooming is left alone.
    if (plus >= 1) {
        if (IndexZoom < int(ZoomFOVLists.size()) - 1) IndexZoom++;
    } else if (IndexZoom > 0) {
        IndexZoom--;
    }
}

void Gun::OffsetAdjust(glm::vec2 adj) {
    Offset += adj;
}

engine::Task Gun::ZoomDelay() {
    if (Zooming) {
        // Closing: the sights' vision modes go off with the scope (their handlers run).
        if (nightVision) nightVision->setIsOn(false);
        if (heatVision) heatVision->setIsOn(false);
        co_await engine::wait(0.1);
        if (auto* view = gunView()) view->play("ScopeClose");
    } else {
        if (auto* view = gunView()) view->play("ScopeOpen");
        co_await engine::wait(0.5);
    }
    // Only now do update's field of view and sensitivity switch over, so on opening the view
    // starts to narrow half a second after the animation begins.
    Zooming = !Zooming;
    if (alternateScope) alternateScope->setActive(Zooming);
}

// --- Every frame -------------------------------------------------------------------------------

void Gun::update() {
    // A sight mode filters the main view only: the rifle in the weapon view would sit
    // untinted over the goggles' picture, so it is put away while one is on.
    bool sightOn = false;
    if (NormalCamera)
        for (auto* sight : NormalCamera->gameObject().getComponents<VisionEffect>())
            sightOn = sightOn || sight->isActiveAndEnabled();
    if (HideGunWhileZooming && FPSmotor && NormalCamera && NormalCamera->isActiveAndEnabled())
        FPSmotor->showGun(!Zooming && !sightOn);

    auto* anim = getComponent<engine::Animation>();
    if (!anim || !Active) return;

    stepFiringCycle(*anim);

    if (FPSmotor) {
        // MouseSensitiveZoom is worked out further down, so a change of zoom step reaches the
        // mouse one frame later.
        float s = Zooming ? MouseSensitiveZoom : MouseSensitive;
        FPSmotor->sensitivityXMultiplier = s;
        FPSmotor->sensitivityYMultiplier = s;
        FPSmotor->aimNoise = Zooming;
    }

    // The view eases a tenth of the way each frame, whatever the frame time.
    if (Zooming) {
        if (!ZoomFOVLists.empty()) {
            float fov = ZoomFOVLists[zoomStep()];
            // Sensitivity shrinks with the field of view: with MouseSensitive at 1, a step of 20
            // degrees gives 0.32 and one of 10 gives 0.16.
            MouseSensitiveZoom = fov * (MouseSensitive * 0.16f / 10.f);
            // From 60 toward 10 the view goes to 55, then 50.5, and so on, closing in on the step
            // without passing it.
            if (NormalCamera) NormalCamera->fieldOfView += (fov - NormalCamera->fieldOfView) * 0.1f;
        }
    } else if (NormalCamera) {
        NormalCamera->fieldOfView += (fovTemp - NormalCamera->fieldOfView) * 0.1f;
    }

    // Slow motion slows the shots and the bolt down with it, but never below half pitch.
    if (audiosource) audiosource->pitch = std::max(engine::Time::timeScale(), 0.5f);
}

// Makes at most one change of state per call. A bolt-action shot goes from CoolingDown to Ready,
// then WorkingBolt, then Ready again with a round chambered.
void Gun::stepFiringCycle(engine::Animation& anim) {
    const double now = engine::Time::time();
    switch (gunState) {
        case Ready:
            if (AmmoIn >= 1) break;
            if (Clip <= 0) {
                gunState = ReloadWanted;
                break;
            }
            startBolt(anim);
            break;
        case CoolingDown:
            if (now >= double(cooldowntime) + double(CooldownTime)) gunState = Ready;
            break;
        case WorkingBolt: {
            anim.play();
            const engine::AnimationState* bolt = anim.state(BoltPose);
            // A missing bolt clip counts as finished, so the case is thrown and the round
            // chambered at once instead of the rifle sticking in this state.
            float t = bolt ? bolt->normalizedTime() : 1.f;
            // BoltTime is a fraction of the clip, not seconds: 0.35 means 35 percent through.
            // boltout keeps later frames from throwing a second case.
            if (t > BoltTime && !Shell.empty() && ShellSpawn && !boltout) {
                ejectShell();
                boltout = true;
                if (FPSmotor && Zooming) {
                    FPSmotor->cameraRollOffset = glm::vec3(0.f, 0.f, -5.f);
                    FPSmotor->kick = 0.1f;
                }
            }
            if (t > 0.9f) {
                // Clip already gave up this round in startBolt.
                AmmoIn = 1;
                anim.crossFade(IdlePose);
                play(SoundBoltEnd);
                gunState = Ready;
            }
            break;
        }
        case ReloadWanted:
            // With nothing loaded and an empty pack, the Ready state asks again on the next
            // update, so ammunition added later starts the reload by itself.
            if (!anim.state(ReloadPose) || (AmmoPack <= 0 && !InfinityAmmo)) {
                gunState = Ready;
                break;
            }
            startReload(anim);
            break;
        case Reloading: {
            const engine::AnimationState* reload = anim.state(ReloadPose);
            if (!reload) {
                gunState = Ready;
                break;
            }
            // If another clip has taken over in the meantime, the reload is started again from its
            // first step.
            if (anim.clipName() != ReloadPose) startReload(anim);
            if (reload->normalizedTime() > 0.8f) {
                gunState = Ready;
                if (InfinityAmmo) {
                    Clip = ClipSize;
                } else {
                    // With 90 in the pack and a ClipSize of 30, Clip becomes 30 and the pack 60;
                    // with 12 left, Clip becomes 12 and the pack 0. If the chamber is empty, Ready
                    // then works the bolt to fill it.
                    Clip = std::min(AmmoPack, ClipSize);
                    AmmoPack = std::max(0, AmmoPack - Clip);
                }
                if (Clip > 0) {
                    anim.crossFade(IdlePose);
                    play(SoundReloadEnd);
                }
            }
            break;
        }
        default:
            engine::log::error("Gun on ", gameObject().path(), ": unknown firing state ", gunState,
                               ", back to ready");
            gunState = Ready;
            break;
    }
}

void Gun::startBolt(engine::Animation& anim) {
    anim.setClip(BoltPose);
    anim.crossFade(BoltPose, 0.5f);
    if (FPSmotor && Zooming) {
        FPSmotor->cameraRollOffset = glm::vec3(0.f, 0.f, 20.f);
        FPSmotor->kick = 0.2f;
    }
    play(SoundBoltStart);
    // The round leaves Clip now but reaches AmmoIn only near the end of the clip, so in between
    // neither count includes it: 30 and 0, then 29 and 0, then 29 and 1.
    Clip--;
    gunState = WorkingBolt;
}

void Gun::startReload(engine::Animation& anim) {
    // The Reloading state compares the current clip's name with ReloadPose, so it must be set
    // here.
    anim.setClip(ReloadPose);
    anim.crossFade(ReloadPose, 0.5f);
    // update now eases the view back to fovTemp. IndexZoom is kept, so the next zoom returns to
    // the same step.
    Zooming = false;
    dropScope();
    play(SoundReloadStart);
    gunState = Reloading;
}

// --- Every physics step: bob and aiming lag ----------------------------------------------------

void Gun::fixedUpdate() {
    if (!FPSmotor || !Active) return;
    // Half the walking speed, so the limits below mean faster than 4 and slower than 2 units a
    // second. Standing still, b is 0 and the sway stops.
    float s = std::clamp(glm::length(FPSmotor->characterVelocity()) * 0.5f, 0.f, 10.f);
    float a = 0.1f, b = 1.f;
    if (s > 2.f) {
        a = 0.2f;
        b = 1.4f;
    } else if (s < 1.f) {
        a = 0.05f;
        b = 0.f;
    }
    const float t = float(engine::Time::time());
    const float step = engine::Time::fixedDeltaTime();
    // The vertical wave runs at twice the rate of the sideways one, giving two rises for each full
    // sway.
    glm::vec3 target(positionTemp.x + 0.2f * a * std::sin(b * 5.f * t),
                     positionTemp.y + 0.3f * a * std::cos(b * 10.f * t), positionTemp.z);
    glm::vec3 p = transform().localPosition();
    // At a step of 0.02 s this closes 8 percent of the gap. The clamp keeps a long step from
    // overshooting, and this same easing raises a lowered rifle.
    transform().setLocalPosition(p + (target - p) * std::clamp(4.f * step, 0.f, 1.f));

    glm::vec3 rest = engine::Transform::quatToEuler(rotationTemp);
    // Built from the rest rotation, not the current one, so the lag never adds up and the rifle
    // settles back when the input stops.
    glm::vec3 euler(rest.x + FPSmotor->rotationChange.x, rest.y + FPSmotor->rotationChange.y,
                    rest.z + 7.f * FPSmotor->moveDirection.x);
    glm::quat goal = engine::Transform::eulerToQuat(euler);
    transform().setLocalRotation(
        glm::slerp(transform().localRotation(), goal, std::clamp(3.f * step, 0.f, 1.f)));
}

// --- Helpers -----------------------------------------------------------------------------------

void Gun::fireRound(const engine::Camera& camera) {
    if (Bullets.empty()) return;
    glm::vec3 centre(float(engine::Screen::width() / 2), float(engine::Screen::height() / 2), 0.f);
    glm::vec3 at = camera.screenToWorldPoint(centre);
    glm::quat rotation = camera.transform().rotation();
    engine::GameObject* round = engine::instantiate(Bullets, at, rotation);
    if (!round) return;
    auto draw = [this] { return Spread == 0 ? 0 : engine::Random::range(-Spread, Spread); };
    float rx = float(draw()), ry = float(draw()), rz = float(draw());
    // Offset and spread count in thousandths of the forward vector's length: a value of 5 shifts
    // the aim by about half a unit at a distance of 100.
    glm::vec3 dir = camera.transform().forward() +
                    glm::vec3((Offset.x + rx) * 0.001f, (Offset.y + ry) * 0.001f, rz * 0.001f);
    if (glm::length(dir) > 1e-6f) round->transform().lookAt(at + glm::normalize(dir));
    engine::destroy(round, LifeTimeBullet);
    // The round's faint streak starts at the muzzle the player sees, not at the eye.
    if (Tracer && MuzzlePoint) BulletTrail::follow(round, MuzzlePoint->transform().position());

    if (!MuzzleFX.empty() && MuzzlePoint) {
        engine::Transform& m = MuzzlePoint->transform();
        // The flash is a child of the muzzle, so it moves with the rifle until it is removed.
        if (engine::GameObject* flash =
                engine::instantiate(MuzzleFX, m.position(), m.rotation(), MuzzlePoint.get()))
            engine::destroy(flash, 3.f);
    }
}

void Gun::ejectShell() {
    if (Shell.empty() || !ShellSpawn) return;
    engine::Transform& spawn = ShellSpawn->transform();
    engine::GameObject* shell = engine::instantiate(Shell, spawn.position(), spawn.rotation());
    if (!shell) return;
    if (auto* body = shell->getComponent<engine::Rigidbody>()) {
        body->addForce(spawn.right() * 2.f);
        // A tumbling case: a random turn's Euler angles, times ten.
        glm::vec4 v(1.f);
        // Draws points until one falls inside the unit ball, which makes all turns equally likely.
        // The starting value has a squared length of 4, so at least one draw happens. Points too
        // near zero are refused because normalizing them would be unstable, and the limit of 16
        // bounds the loop.
        for (int tries = 0; tries < 16 && (glm::dot(v, v) > 1.f || glm::dot(v, v) < 1e-4f); tries++)
            v = glm::vec4(engine::Random::range(-1.f, 1.f), engine::Random::range(-1.f, 1.f),
                          engine::Random::range(-1.f, 1.f), engine::Random::range(-1.f, 1.f));
        // The quaternion constructor takes w first.
        glm::quat q = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        body->addTorque(engine::Transform::quatToEuler(q) * 10.f);
    } else {
        engine::log::error("Gun on ", gameObject().path(), ": the case \"", Shell, "\" has no rigid body");
    }
    engine::destroy(shell, 5.f);
}

// The overlay's own active flag tells whether the scope is up, so a second call does nothing and
// the closing animation plays once.
void Gun::dropScope() {
    // The overlay belongs to the scope: whatever takes the scope down (a reload, putting the
    // rifle away) takes the overlay and the raised sight with it.
    if (!alternateScope || !alternateScope->activeSelf()) return;
    alternateScope->setActive(false);
    if (auto* view = gunView(); view && view->isActiveAndEnabled()) view->play("ScopeClose");
}

void Gun::play(const engine::AudioClipRef& clip) {
    if (clip && audiosource) audiosource->playOneShot(clip);
}

// Looked up by name on each call and null when the object or its animator is absent, so callers
// have to test the result.
engine::Animator* Gun::gunView() const {
    engine::GameObject* go = engine::GameObject::find("GunView");
    return go ? go->getComponent<engine::Animator>() : nullptr;
}

int Gun::zoomStep() const {
    // IndexZoom is a public field and may be out of range. The list must not be empty, or the
    // upper bound would fall below the lower; update checks that first.
    return std::clamp(IndexZoom, 0, int(ZoomFOVLists.size()) - 1);
}

// --- Registration ------------------------------------------------------------------------------

ENGINE_REGISTER(Gun)
void Gun::describe(engine::Describe<Gun>& d) {
    // Running state such as gunState and timefire is registered beside the settings, so both can
    // be reached by name.
    d.field("Active", &Gun::Active)
        .field("Bullets", &Gun::Bullets)
        .field("LifeTimeBullet", &Gun::LifeTimeBullet)
        .field("Shell", &Gun::Shell)
        .field("ShellSpawn", &Gun::ShellSpawn)
        .field("MuzzlePoint", &Gun::MuzzlePoint)
        .field("MuzzleFX", &Gun::MuzzleFX)
        .field("NormalCamera", &Gun::NormalCamera)
        .field("FireRate", &Gun::FireRate)
        .field("KickPower", &Gun::KickPower)
        .field("ZoomFOVLists", &Gun::ZoomFOVLists)
        .field("IndexZoom", &Gun::IndexZoom)
        .field("Offset", &Gun::Offset)
        .field("CooldownTime", &Gun::CooldownTime)
        .field("BoltTime", &Gun::BoltTime)
        .field("CrosshairImg", &Gun::CrosshairImg)
        .field("CrosshairZoom", &Gun::CrosshairZoom)
        .field("HideGunWhileZooming", &Gun::HideGunWhileZooming)
        .field("SoundGunFire", &Gun::SoundGunFire)
        .field("SoundBoltEnd", &Gun::SoundBoltEnd)
        .field("SoundBoltStart", &Gun::SoundBoltStart)
        .field("SoundReloadStart", &Gun::SoundReloadStart)
        .field("SoundReloadEnd", &Gun::SoundReloadEnd)
        .field("MouseSensitive", &Gun::MouseSensitive)
        .field("Zooming", &Gun::Zooming)
        .field("SemiAuto", &Gun::SemiAuto)
        .field("InfinityAmmo", &Gun::InfinityAmmo)
        .field("BulletNum", &Gun::BulletNum)
        .field("Spread", &Gun::Spread)
        .field("Clip", &Gun::Clip)
        .field("ClipSize", &Gun::ClipSize)
        .field("AmmoIn", &Gun::AmmoIn)
        .field("AmmoPack", &Gun::AmmoPack)
        .field("AmmoPackMax", &Gun::AmmoPackMax)
        .field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom)
        .field("boltout", &Gun::boltout)
        .field("timefire", &Gun::timefire)
        .field("gunState", &Gun::gunState)
        .field("audiosource", &Gun::audiosource)
        .field("fovTemp", &Gun::fovTemp)
        .field("cooldowntime", &Gun::cooldowntime)
        .field("rotationTemp", &Gun::rotationTemp)
        .field("positionTemp", &Gun::positionTemp)
        .field("IdlePose", &Gun::IdlePose)
        .field("ShootPose", &Gun::ShootPose)
        .field("ReloadPose", &Gun::ReloadPose)
        .field("BoltPose", &Gun::BoltPose)
        .field("FPSmotor", &Gun::FPSmotor)
        .field("alternateScope", &Gun::alternateScope)
        .field("nightVision", &Gun::nightVision)
        .field("heatVision", &Gun::heatVision)
        .field("Tracer", &Gun::Tracer)
        .method("SetActive", &Gun::SetActive)
        .method("Shoot", &Gun::Shoot)
        .method("Reload", &Gun::Reload)
        .method("Zoom", &Gun::Zoom)
        .method("ZoomToggle", &Gun::ZoomToggle)
        .method("ZoomDelta", &Gun::ZoomDelta)
        .method("OffsetAdjust", &Gun::OffsetAdjust)
        .method("ZoomDelay", &Gun::ZoomDelay);
}

}  // namespace game
