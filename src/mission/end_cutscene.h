#pragma once
// The end cut-scene: a separate camera walks through a list of targets. While it runs the
// level timer is held and the main camera sees only what lies within a unit of it (so the
// cut-scene camera's picture shows); its finish puts both back and shows what comes after.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class GameManager;

class EndCutscene : public engine::Behaviour {
public:
    float timeScaleAtStart = 1.f;
    std::vector<engine::Ref<engine::GameObject>> DisableBeforeCutscene;
    std::vector<engine::Ref<engine::GameObject>> EnableAfterCutscene;
    std::vector<engine::Ref<engine::GameObject>> DisableAfterCutscene;
    float setTimeScale = 0.f;
    bool isTimerAllowed = false;
    engine::Ref<GameManager> gameManager;
    float mainCamFarClipping = 0.f;

    void start() override;
    // The finish (a plain operation, despite its name): timer, far clipping, objects, time scale.
    void EndCutsceneCoroutine();
    // A scene control's finish: objects and time scale only.
    void Clicked();

    static void describe(engine::Describe<EndCutscene>& d);

private:
    void showAfter();
};

// On the cut-scene camera: each ChangeCam() shows the next target; the call after the last
// target finishes the cut-scene (and later calls finish it again).
class ChangeCamTarget : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Cutscenemanager;
    std::vector<engine::Ref<engine::GameObject>> newTarget;
    bool smooth = false;
    int i = 0;
    bool useThermalVision = false;
    // Seconds between targets when the camera walks on by itself; 0 leaves every change to
    // the scene's bindings.
    float interval = 0.f;

    void start() override;
    void StartThermal();
    void ChangeCam();

    static void describe(engine::Describe<ChangeCamTarget>& d);

private:
    engine::Task walk();
};

}  // namespace game
