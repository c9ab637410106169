/*
 * EndCutscene::start() saves the timer permission and the main camera's far plane, then changes
 * both for the length of the scene. ChangeCamTarget steps its index through newTarget, driven by
 * its own walk or by bound calls, and the step past the last target calls EndCutsceneCoroutine(),
 * which writes the saved values back. Both finishes end in showAfter(), but Clicked() leaves the
 * timer and the far plane as they are.
 */
#include "mission/end_cutscene.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "interface/ui_controller.h"
#include "mission/game_manager.h"
#include "platform/fps/follow_camera.h"
#include "platform/fps/night_vision_filter.h"
#include "weapons/gun.h"

namespace game {

using engine::GameObject;

namespace {
// Searched by object name on every use, so start() and the finish each work with the controller
// present at that moment; null when the object or its component is missing.
UIController* uiController() {
    GameObject* go = GameObject::find("UIController");
    return go ? go->getComponent<UIController>() : nullptr;
}
}  // namespace

void EndCutscene::start() {
    if (!gameManager) gameManager = engine::findObjectOfType<GameManager>();
    if (UIController* ui = uiController()) {
        // The old permission is read before it is cleared, since the finish restores it from this
        // field. Without a controller the field keeps the value the scene gave it.
        isTimerAllowed = ui->allowTimer;
        ui->allowTimer = false;
    } else {
        engine::log::error("EndCutscene: no UIController; the level timer is not held");
    }
    engine::Time::setTimeScale(timeScaleAtStart);
    // The fly-by is seen with the naked eye: a scope still up would frame it in its circle.
    for (Gun* gun : engine::findObjectsOfType<Gun>())
        if (gun->Active && gun->Zooming) gun->SetActive(true);
    for (auto& o : DisableBeforeCutscene)
        if (o) o->setActive(false);
    if (engine::Camera* cam = engine::Camera::main()) {
        // Saved before it is cut to one unit. The finish asks for Camera::main() again, so the
        // value goes to whichever camera is main by then.
        mainCamFarClipping = cam->farClipPlane;
        cam->farClipPlane = 1.f;
    }
}

// Disabling comes second, so an object named in both lists ends up inactive. setTimeScale is a
// field of this class; at its default of 0 the finish leaves the time scale at 0.
void EndCutscene::showAfter() {
    for (auto& o : EnableAfterCutscene)
        if (o) o->setActive(true);
    for (auto& o : DisableAfterCutscene)
        if (o) o->setActive(false);
    engine::Time::setTimeScale(setTimeScale);
}

void EndCutscene::EndCutsceneCoroutine() {
    if (UIController* ui = uiController()) ui->allowTimer = isTimerAllowed;
    if (engine::Camera* cam = engine::Camera::main()) cam->farClipPlane = mainCamFarClipping;
    showAfter();
}

void EndCutscene::Clicked() {
    showAfter();
}

void ChangeCamTarget::start() {
    auto* smoothFollow = gameObject().getComponent<platform::fps::SmoothFollow>();
    auto* follow = gameObject().getComponent<platform::fps::FollowCamera>();
    // The enabled follower decides which component ChangeCam() steers: SmoothFollow gives false,
    // FollowCamera gives true, and SmoothFollow wins if both are on. With neither enabled, the
    // scene's own value of smooth stands.
    if (smoothFollow && smoothFollow->enabled())
        smooth = false;
    else if (follow && follow->enabled())
        smooth = true;
    if (useThermalVision) invoke([this] { StartThermal(); }, 0.1, false, "StartThermal");
    engine::log::info("ChangeCamTarget: ", newTarget.size(), " targets");
    if (interval > 0.f) startSequence("Walk", walk());
}

engine::Task ChangeCamTarget::walk() {
    // One change per interval: the targets, then the finish.
    for (size_t n = 0; n <= newTarget.size(); n++) {
        // The first call comes before any wait, and the loop runs once more than there are
        // targets. With 3 targets and an interval of 5, the targets are shown at about 0, 5 and 10
        // seconds and the finish comes at 15.
        ChangeCam();
        co_await engine::wait(interval);
    }
}

void ChangeCamTarget::StartThermal() {
    if (auto* filter = gameObject().getComponent<platform::fps::NightVisionFilter>())
        filter->setEnabled(true);
}

void ChangeCamTarget::ChangeCam() {
    // The size is turned into an int before 1 is taken off, because an unsigned 0 - 1 would wrap
    // to a huge number. With an empty list the test is 0 > -1, so the first call already finishes.
    if (i > int(newTarget.size()) - 1) {
        EndCutscene* end = Cutscenemanager ? Cutscenemanager->getComponent<EndCutscene>() : nullptr;
        if (end)
            end->EndCutsceneCoroutine();
        else
            engine::log::error("ChangeCamTarget: no EndCutscene on Cutscenemanager");
        return;
    }
    GameObject* target = newTarget[i].get();
    if (smooth) {
        if (auto* f = gameObject().getComponent<platform::fps::FollowCamera>()) f->setTarget(target);
    } else if (auto* f = gameObject().getComponent<platform::fps::SmoothFollow>()) {
        f->setTarget(target);
    }
    // The index moves on even if the chosen follower is missing, so a walk still reaches its
    // finish.
    i++;
}

ENGINE_REGISTER(EndCutscene)
void EndCutscene::describe(engine::Describe<EndCutscene>& d) {
    d.field("timeScaleAtStart", &EndCutscene::timeScaleAtStart)
        .field("DisableBeforeCutscene", &EndCutscene::DisableBeforeCutscene)
        .field("EnableAfterCutscene", &EndCutscene::EnableAfterCutscene)
        .field("DisableAfterCutscene", &EndCutscene::DisableAfterCutscene)
        .field("setTimeScale", &EndCutscene::setTimeScale)
        .field("isTimerAllowed", &EndCutscene::isTimerAllowed)
        .field("gameManager", &EndCutscene::gameManager)
        .field("mainCamFarClipping", &EndCutscene::mainCamFarClipping)
        .method("EndCutsceneCoroutine", &EndCutscene::EndCutsceneCoroutine)
        .method("Clicked", &EndCutscene::Clicked);
}

// The index i is registered too, so a scene can begin partway: with i at 2 the first change shows
// the third target.
ENGINE_REGISTER(ChangeCamTarget)
void ChangeCamTarget::describe(engine::Describe<ChangeCamTarget>& d) {
    d.field("Cutscenemanager", &ChangeCamTarget::Cutscenemanager)
        .field("newTarget", &ChangeCamTarget::newTarget)
        .field("smooth", &ChangeCamTarget::smooth)
        .field("i", &ChangeCamTarget::i)
        .field("useThermalVision", &ChangeCamTarget::useThermalVision)
        .field("interval", &ChangeCamTarget::interval)
        .method("StartThermal", &ChangeCamTarget::StartThermal)
        .method("ChangeCam", &ChangeCamTarget::ChangeCam);
}

}  // namespace game
