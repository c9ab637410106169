/*
 * Turns the player's view onto an object by injecting look input and running game frames until the
 * angle left is small enough. Each pass measures the view and the target afresh, so a moving
 * target is followed. Success fills the reply with the frames used and the error left; every other
 * ending throws a CommandError. A startup hook registers the command.
 */
#include "platform/fps/aim_command.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/automation/driver.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "platform/fps/camera_access.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/fps_camera_controller.h"

namespace platform::fps {

namespace {
using engine::automation::CommandError;
using json = engine::automation::json;

constexpr int kDefaultMaxFrames = 600;
constexpr float kTurnSpeed = 360.f;  // degrees per second, a quick flick
constexpr float kOnTarget = 0.01f;   // degrees between the view's centre and the target

// Zero along +z and 90 along +x. Because angles wrap at 180, aim() takes differences through
// std::remainder: from 170 to -170 is a turn of 20, not -340.
float yawOf(glm::vec3 d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
// Expects a unit vector: y = 0.5 gives 30 degrees. The clamp keeps a rounding excess over 1 from
// making asin return NaN.
float pitchOf(glm::vec3 d) {
    return glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)));
}

void aim(const json& c, json& reply) {
    engine::GameObject& target = engine::automation::objectAt(c);
    long long maxFrames =
        c.contains("max_frames") ? engine::automation::intField(c, "max_frames") : kDefaultMaxFrames;
    if (maxFrames < 1 || maxFrames > 100000)
        throw CommandError("field \"max_frames\" must be from 1 to 100000");
    auto* player = engine::findObjectOfType<FirstPersonPlayer>();
    if (!player) throw CommandError("no first-person player in the scene");
    if (!player->cameraRig || !player->cameraRig->mainCamera)
        throw CommandError("the player has no main camera");
    engine::GameObject& cam = *player->cameraRig->mainCamera;
    auto* controller = cam.getComponent<FpsCameraController>();
    const std::string path = c["path"].get<std::string>();
    const double dt = engine::options().dt > 0 ? engine::options().dt : 1.0 / 60.0;

    for (long long frames = 0;; frames++) {
        if (!target.activeInHierarchy() && frames > 0)
            throw CommandError("the object at " + path + " went away while aiming");
        engine::Ray ray = view::centreRay(cam);
        glm::vec3 to = aimPoint(target) - ray.origin;
        if (glm::length(to) < 1e-3f) throw CommandError("the object at " + path + " is at the player's eye");
        glm::vec3 want = glm::normalize(to);
        float error = glm::degrees(std::acos(std::clamp(glm::dot(want, ray.direction), -1.f, 1.f)));
        // Tested before the frame limit, so a turn made in the last allowed frame still counts. A
        // target already centred replies with 0 frames.
        if (error <= kOnTarget) {
            reply["frames"] = frames;
            reply["frame"] = engine::Time::frameCount();
            reply["error_degrees"] = error;
            return;
        }
        if (frames >= maxFrames) break;
        if (!player->controlsEnabled()) throw CommandError("the player cannot look (dead or restarting)");
        if (!controller || !controller->isActiveAndEnabled())
            throw CommandError("the player's camera controller is off (a camera cut is running)");
        // The turn still to make, at most a flick's worth this frame.
        float dYaw = std::remainder(yawOf(want) - yawOf(ray.direction), 360.f);
        float dPitch = pitchOf(want) - pitchOf(ray.direction);
        // At 1/60 s a frame this is 6 degrees, so a turn of 90 degrees takes about 15 frames.
        float maxStep = kTurnSpeed * float(dt);
        float len = std::sqrt(dYaw * dYaw + dPitch * dPitch);
        // Both parts shrink by the same factor to keep the direction of the turn: with a step of
        // 6, a turn of (8, 6) has length 10 and becomes (4.8, 3.6).
        if (len > maxStep) {
            dYaw *= maxStep / len;
            dPitch *= maxStep / len;
        }
        // Through the look input: the same sensitivities a finger on the look pad meets.
        float perUnit = std::max(1e-5f, player->degreesPerLookUnit());
        // The floors keep a sensitivity of zero from causing a division by zero below.
        float mx = std::max(1e-4f, controller->sensitivityXMultiplier);
        float my = std::max(1e-4f, controller->sensitivityYMultiplier);
        player->injectLook({dYaw / (perUnit * mx), dPitch / (perUnit * my)});
        engine::runFrame(dt);
    }
    throw CommandError("could not aim at " + path + " within " + std::to_string(maxFrames) + " frames");
}

[[maybe_unused]] const bool registered = [] {
    engine::addStartupHook([](const engine::Options&) { registerAimCommand(); });
    return true;
}();
}  // namespace

// Returns the centre of the box around all active solid colliders of the object and its children.
// Triggers are left out, since a wide zone would pull the point off the visible body. With no such
// collider, the object's own position serves.
glm::vec3 aimPoint(engine::GameObject& target) {
    bool any = false;
    glm::vec3 lo(0.f), hi(0.f);
    for (auto* col : target.getComponentsInChildren<engine::Collider>()) {
        if (!col->isActiveAndEnabled() || col->isTrigger) continue;
        engine::Bounds b = col->bounds();
        // The first box replaces the zero start values; merging with them would stretch the box to
        // the world's origin.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    if (any) return (lo + hi) * 0.5f;
    return target.transform().position();
}

void registerAimCommand() {
    engine::automation::registerCommand("aim", aim);
}

}  // namespace platform::fps
