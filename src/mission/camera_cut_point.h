#pragma once
// Camera cuts. A cut point is a trigger volume: when the player walks in, the mission
// controller takes the main camera off the player, follows the point's target, widens the
// view toward 65 degrees and types the point's objective on the cut panel until the player
// closes it. The time scale is left alone: soldiers go on acting during a cut.
//
// The mission controller owns the cut's state (the point in progress, the zoom flag, the
// saved field of view) and runs its operations through the helpers below:
//
//   void GameManager::CameraCut() { CameraCut(currentCCPoint ? currentCCPoint->target : nullptr); }
//   void GameManager::CameraCut(Ref<GameObject> t) { startSequence("CameraCutCoroutine",
//   CameraCutCoroutine(t)); } Task GameManager::CameraCutCoroutine(Ref<GameObject> t) { return
//   cameraCutSequence(cutContext(), t); } void GameManager::CameraCutEnd() { cameraCutEnd(cutContext()); }
//   void GameManager::update() { cameraCutZoom(cutContext()); }
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "mission/custom_event.h"

namespace engine {
class Collider;
}
namespace platform::fps {
class CameraRig;
}

namespace game {

class GameManager;

class CameraCutPoint : public engine::Behaviour {
public:
    engine::Ref<GameManager> gameManager;
    std::string text;
    engine::Ref<engine::GameObject> target;
    std::vector<std::string> triggerTags;
    CustomEvent triggerEnterEvent;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Describe<CameraCutPoint>& d);
};

// What a camera cut uses of the mission controller. The references point into the
// controller's own fields; the sequence lives on the controller, so they outlive it.
struct CameraCutContext {
    engine::Ref<CameraCutPoint>& currentCCPoint;
    bool& setFOV;
    float& currentCameraFOV;
    engine::Ref<platform::fps::CameraRig> cameraPrefab;
    engine::Ref<engine::GameObject> uicontroller;  // the object carrying the UIController
};

// The field of view a cut widens (or narrows) toward.
inline constexpr float CameraCutFov = 65.f;

// "CameraCutCoroutine": after a second of play, the cut view and the objective panel. A
// cut without a current point (a scene binding calling CameraCut(target) on its own) shows
// the target with an empty panel.
engine::Task cameraCutSequence(CameraCutContext c, engine::Ref<engine::GameObject> target);
// The panel's close control: the camera back to the player, the saved view handed back.
void cameraCutEnd(CameraCutContext c);
// Every frame while the cut zooms: the view eases toward 65 degrees.
void cameraCutZoom(CameraCutContext c);

}  // namespace game
