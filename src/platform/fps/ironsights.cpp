/*
 * Eases the main camera's field of view to a requested angle, then leaves it alone. setNextFov
 * stores the target and clears settled_, which lets update write to the camera until the target is
 * reached.
 */
#include "platform/fps/ironsights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "platform/fps/camera_access.h"
#include "platform/fps/camera_rig.h"

namespace platform::fps {

void Ironsights::setNextFov(float degrees) {
    nextFov_ = degrees;
    settled_ = false;
}

void Ironsights::start() {
    if (!mainCamera) {
        if (auto* rig = gameObject().getComponentInParent<CameraRig>())
            mainCamera = rig->mainCamera;
        else if (auto* rig2 = gameObject().getComponentInChildren<CameraRig>(true))
            mainCamera = rig2->mainCamera;
    }
    // A target set before start is kept; otherwise the camera's present view becomes the target.
    if (mainCamera && settled_) nextFov_ = view::fieldOfView(*mainCamera);
}

void Ironsights::update() {
    if (settled_ || !mainCamera) return;
    float fov = view::fieldOfView(*mainCamera);
    // Capped at 1 so a long frame lands on the target: a speed of 10 over 0.2 s would give 2 and
    // overshoot.
    float k = std::min(1.f, fovSpeed * engine::Time::deltaTime());
    fov += (nextFov_ - fov) * k;
    // Each step covers only a share of the gap, so the last hundredth is snapped to let the easing
    // end.
    if (std::abs(nextFov_ - fov) < 0.01f) {
        fov = nextFov_;
        settled_ = true;
    }
    view::setFieldOfView(*mainCamera, fov);
}

ENGINE_REGISTER(Ironsights)
void Ironsights::describe(engine::Describe<Ironsights>& d) {
    d.field("mainCamera", &Ironsights::mainCamera)
        .field("fovSpeed", &Ironsights::fovSpeed)
        .property<float>(
            "nextFov", [](const Ironsights& i) { return i.nextFov(); },
            [](Ironsights& i, float v) { i.setNextFov(v); })
        .method("setNextFov", &Ironsights::setNextFov);
}

}  // namespace platform::fps
