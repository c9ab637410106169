/*
 * An object with a listed tag entering the trigger puts this point on the mission controller and
 * calls the controller's CameraCut by name, which starts cameraCutSequence. That sequence waits,
 * hands the main camera to its FollowCamera and shows the objective panel; cameraCutZoom then
 * moves the field of view while setFOV is true, and cameraCutEnd reverses the handover. The three
 * helpers keep no state of their own: they write through the references in CameraCutContext, so
 * the view saved by the sequence is the one the end gives back.
 */
#include "mission/camera_cut_point.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "interface/ui_controller.h"
#include "mission/auto_type.h"
#include "mission/game_manager.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/follow_camera.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/fps/ironsights.h"

namespace game {

using engine::GameObject;

void CameraCutPoint::awake() {
    if (!gameManager) gameManager = engine::findObjectOfType<GameManager>();
}

void CameraCutPoint::onTriggerEnter(engine::Collider& other) {
    // With an empty triggerTags list nothing matches and the point never fires. A rejected object
    // leaves the point active for the next one.
    if (std::find(triggerTags.begin(), triggerTags.end(), other.gameObject().tag()) == triggerTags.end())
        return;
    if (!gameManager) {
        engine::log::error("CameraCutPoint ", gameObject().name(), ": no GameManager to run the cut");
    } else {
        // The controller's cut operations are reached by name, as the scene binds them.
        auto& reg = engine::Registry::get();
        engine::ReadContext ctx = engine::liveContext("CameraCutPoint");
        try {
            // The point has to be stored before the call, because the CameraCut without arguments
            // reads its target from currentCCPoint. A DataError from either step is logged, and
            // the event and the deactivation below still follow.
            reg.setField(*gameManager, "currentCCPoint", gameObject().path(), ctx);
            reg.call(*gameManager, "CameraCut", engine::json::array(), ctx);
        } catch (const engine::DataError& e) {
            engine::log::error("CameraCutPoint ", gameObject().name(), ": ", e.what());
        }
    }
    // Listeners hear of the entry even when no cut could be started. The sequence was started on
    // the controller, so switching this object off does not end it.
    triggerEnterEvent.invoke();
    gameObject().setActive(false);  // a cut point fires once
}

namespace {
struct CutParts {
    GameObject* mainCamera = nullptr;
    GameObject* weaponCamera = nullptr;
    platform::fps::Ironsights* ironsights = nullptr;
    UIController* ui = nullptr;
};

CutParts partsOf(const CameraCutContext& c) {
    CutParts p;
    if (c.cameraPrefab) {
        p.mainCamera = c.cameraPrefab->mainCamera.get();
        p.weaponCamera = c.cameraPrefab->weaponCamera.get();
    }
    if (p.mainCamera) p.ironsights = p.mainCamera->getComponent<platform::fps::Ironsights>();
    if (c.uicontroller) p.ui = c.uicontroller->getComponent<UIController>();
    return p;
}

template <class T>
void enable(GameObject* go, bool on) {
    if (!go) return;
    if (auto* b = go->getComponent<T>()) b->setEnabled(on);
}

// The target is set before the component is switched on, so it does not start with the target of
// an earlier cut. The end passes null and false to let go of it.
void setFollowTarget(GameObject* mainCamera, GameObject* target, bool on) {
    if (!mainCamera) return;
    if (auto* follow = mainCamera->getComponent<platform::fps::FollowCamera>()) {
        follow->setTarget(target);
        follow->setEnabled(on);
    }
}
}  // namespace

// Both parameters are taken by value because the coroutine is suspended past the caller's
// temporaries; the copied context still refers to the controller's own fields.
engine::Task cameraCutSequence(CameraCutContext c, engine::Ref<GameObject> target) {
    co_await engine::wait(1.0);
    // Looked up after the wait, so the raw pointers describe the scene as it is now. Nothing below
    // suspends, so they are not held across frames.
    CutParts p = partsOf(c);
    if (!p.mainCamera) {
        engine::log::error("GameManager: no main camera for the camera cut");
        co_return;
    }
    setFollowTarget(p.mainCamera, target.get(), true);
    enable<platform::fps::FpsCameraController>(p.mainCamera, false);
    enable<engine::Animation>(p.mainCamera, false);

    // The view must be saved before setFOV goes up: from then on cameraCutZoom overwrites
    // fieldOfView.
    if (auto* cam = p.mainCamera->getComponent<engine::Camera>()) c.currentCameraFOV = cam->fieldOfView;
    if (p.ironsights) {
        p.ironsights->setNextFov(CameraCutFov);
        p.ironsights->setEnabled(false);
    }
    c.setFOV = true;

    enable<engine::Camera>(p.weaponCamera, false);

    if (p.ui) {
        if (p.ui->cameraCutObjectivePanel) p.ui->cameraCutObjectivePanel->setActive(true);
        std::string text;
        if (c.currentCCPoint)
            text = c.currentCCPoint->text;
        else
            engine::log::info("GameManager: camera cut without a cut point; the panel has no objective");
        AutoType* typer = p.ui->cameraCutObjectivePanelText
                              ? p.ui->cameraCutObjectivePanelText->gameObject().getComponent<AutoType>()
                              : nullptr;
        if (typer) typer->PlayCustomText(text);
        if (p.ui->InGameUI) p.ui->InGameUI->setActive(false);
    }
}

void cameraCutEnd(CameraCutContext c) {
    CutParts p = partsOf(c);
    setFollowTarget(p.mainCamera, nullptr, false);
    enable<platform::fps::FpsCameraController>(p.mainCamera, true);
    enable<engine::Animation>(p.mainCamera, true);

    // Lowered first, so the zoom stops pulling toward 65. The saved view goes back through
    // Ironsights, not by writing the camera's fieldOfView.
    c.setFOV = false;
    if (p.ironsights) {
        p.ironsights->setNextFov(c.currentCameraFOV);
        p.ironsights->setEnabled(true);
    }
    enable<engine::Camera>(p.weaponCamera, true);

    if (p.ui) {
        AutoType* typer = p.ui->cameraCutObjectivePanelText
                              ? p.ui->cameraCutObjectivePanelText->gameObject().getComponent<AutoType>()
                              : nullptr;
        if (typer) typer->stopSequence("PlayCustomTextCoroutine");
        if (p.ui->cameraCutObjectivePanel) p.ui->cameraCutObjectivePanel->setActive(false);
    }
    // With the point cleared, a later CameraCut() without a new point gets a null target instead
    // of repeating this one.
    c.currentCCPoint = nullptr;
    if (p.ui && p.ui->InGameUI) p.ui->InGameUI->setActive(true);
}

// Each frame closes a deltaTime share of the remaining gap: from 40 with a frame of 0.02 s the
// step is 25 * 0.02 = 0.5, giving 40.5. The cap of 1 makes a frame longer than a second land on 65
// instead of passing it.
void cameraCutZoom(CameraCutContext c) {
    if (!c.setFOV) return;
    CutParts p = partsOf(c);
    auto* cam = p.mainCamera ? p.mainCamera->getComponent<engine::Camera>() : nullptr;
    if (!cam) return;
    cam->fieldOfView += (CameraCutFov - cam->fieldOfView) * std::min(1.f, engine::Time::deltaTime());
}

ENGINE_REGISTER(CameraCutPoint)
void CameraCutPoint::describe(engine::Describe<CameraCutPoint>& d) {
    d.field("gameManager", &CameraCutPoint::gameManager)
        .field("text", &CameraCutPoint::text)
        .field("target", &CameraCutPoint::target)
        .field("triggerTags", &CameraCutPoint::triggerTags)
        .field("triggerEnterEvent", &CameraCutPoint::triggerEnterEvent);
}

}  // namespace game
