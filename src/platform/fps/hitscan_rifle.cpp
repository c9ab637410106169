/*
 * Fires instant rounds along the centre of the view and runs the clip, the reload and the scope.
 * The zoom methods only change zooming and zoomIndex; update reads them each frame, eases the
 * camera's field of view toward the chosen step and passes the matching sensitivity, sway and
 * model visibility to the camera controller. Reloading runs as a timed sequence, and its reloading
 * flag holds off shots, Zoom and a second reload until the clip is full.
 */
#include "platform/fps/hitscan_rifle.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/fps/camera_access.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/fps/hit_resolution.h"

namespace platform::fps {

// The camera comes first, because the controller is looked up on it and the unzoomed view is read
// from it.
void HitscanRifle::start() {
    if (!mainCamera)
        if (auto* rig = gameObject().getComponentInParent<CameraRig>()) mainCamera = rig->mainCamera;
    if (!cameraController && mainCamera) cameraController = mainCamera->getComponent<FpsCameraController>();
    if (mainCamera) normalFov_ = view::fieldOfView(*mainCamera);
}

// The view and the controller are put back here at once, because update does nothing while Active
// is false and would leave the scope's view in place.
void HitscanRifle::SetActive(bool active) {
    Active = active;
    zooming = false;
    zoomIndex = 0;
    if (mainCamera) view::setFieldOfView(*mainCamera, normalFov_);
    if (cameraController) {
        cameraController->sensitivityXMultiplier = cameraController->sensitivityYMultiplier = 1.f;
        cameraController->aimNoise = false;
        cameraController->showGun(true);
    }
    gameObject().setActive(active);
}

void HitscanRifle::Shoot() {
    if (!Active || reloading || engine::Time::time() < nextShot_) return;
    if (clip <= 0) {
        Reload();
        return;
    }
    clip--;
    shotsFired++;
    nextShot_ = engine::Time::time() + fireRate;
    // The controller takes the kick at its next frame, so this round still flies along the view as
    // it stands.
    if (cameraController) cameraController->kick = kickPower;
    if (!mainCamera) return;
    engine::Ray ray = view::centreRay(*mainCamera);
    // traceRound passes over what lies under the shooter, so the walk goes up to the topmost
    // parent to cover the whole player and not just the camera.
    const engine::GameObject* self = mainCamera.get();
    while (self->parent()) self = self->parent();  // the player's own body
    Strike strike;
    if (traceRound(ray, range, self, strike)) {
        HitInfo info;
        info.damage = damage;
        info.fromPlayer = true;
        info.point = strike.point;
        info.direction = ray.direction;
        info.zone = strike.zone;
        deliverHit(*strike.object, info);
        spawnImpact(impactPrefab, strike.point, strike.normal, 2.f);
    }
    // The last round starts the reload itself, without another press.
    if (clip <= 0) Reload();
}

void HitscanRifle::Reload() {
    if (reloading || clip >= clipSize || !gameObject().activeInHierarchy()) return;
    startSequence("Reloading", Reloading());
}

// The clip is filled only after the wait, so roundsInClip shows the old count until then.
// zoomIndex is kept, and the next Zoom returns to the same step.
engine::Task HitscanRifle::Reloading() {
    reloading = true;
    zooming = false;
    co_await engine::wait(reloadTime);
    clip = clipSize;
    reloading = false;
}

void HitscanRifle::Zoom() {
    if (!Active || reloading) return;
    zooming = !zooming;
}

void HitscanRifle::ZoomToggle() {
    if (!Active) return;
    zooming = true;
    if (zoomIndex < int(zoomFovs.size()) - 1)
        zoomIndex++;
    else {
        zooming = false;
        zoomIndex = 0;
    }
}

// Stops at both ends instead of wrapping: three steps keep the index within 0..2. The cast to int
// matters for an empty list, where size() - 1 would wrap to a huge unsigned number.
void HitscanRifle::ZoomDelta(int plus) {
    if (!Active) return;
    if (plus >= 1 && zoomIndex < int(zoomFovs.size()) - 1)
        zoomIndex++;
    else if (plus <= 0 && zoomIndex > 0)
        zoomIndex--;
}

void HitscanRifle::update() {
    if (!Active || !mainCamera) return;
    float target = (zooming && !zoomFovs.empty())
                       ? zoomFovs[std::clamp(zoomIndex, 0, int(zoomFovs.size()) - 1)]
                       : normalFov_;
    float fov = view::fieldOfView(*mainCamera);
    // At 60 frames a second the factor is 0.2, so going from 60 to 30 degrees the first frame
    // gives 54. The cap at 1 keeps a long frame from overshooting.
    fov += (target - fov) * std::min(1.f, 12.f * engine::Time::deltaTime());
    view::setFieldOfView(*mainCamera, fov);
    if (cameraController) {
        // Narrower view, slower turn: the scope keeps the same feel at every step.
        float m = zooming ? fov / std::max(1.f, normalFov_) : 1.f;
        // With a normal view of 60 degrees, a scope settled at 15 gives 0.25.
        cameraController->sensitivityXMultiplier = cameraController->sensitivityYMultiplier = m;
        cameraController->aimNoise = zooming;
        cameraController->showGun(!zooming);
    }
}

ENGINE_REGISTER(HitscanRifle)
void HitscanRifle::describe(engine::Describe<HitscanRifle>& d) {
    d.field("Active", &HitscanRifle::Active)
        .field("damage", &HitscanRifle::damage)
        .field("range", &HitscanRifle::range)
        .field("fireRate", &HitscanRifle::fireRate)
        .field("clip", &HitscanRifle::clip)
        .field("clipSize", &HitscanRifle::clipSize)
        .field("reloadTime", &HitscanRifle::reloadTime)
        .field("kickPower", &HitscanRifle::kickPower)
        .field("zoomFovs", &HitscanRifle::zoomFovs)
        .field("zoomIndex", &HitscanRifle::zoomIndex)
        .field("zooming", &HitscanRifle::zooming)
        .field("reloading", &HitscanRifle::reloading)
        .field("shotsFired", &HitscanRifle::shotsFired)
        .field("impactPrefab", &HitscanRifle::impactPrefab)
        .field("mainCamera", &HitscanRifle::mainCamera)
        .field("cameraController", &HitscanRifle::cameraController)
        .method("Shoot", &HitscanRifle::Shoot)
        .method("Reload", &HitscanRifle::Reload)
        .method("Zoom", &HitscanRifle::Zoom)
        .method("ZoomToggle", &HitscanRifle::ZoomToggle)
        .method("ZoomDelta", &HitscanRifle::ZoomDelta)
        .method("SetActive", &HitscanRifle::SetActive);
}

}  // namespace platform::fps
