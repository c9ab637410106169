#pragma once
// A plain scoped rifle: the shot strikes at once along the centre of the view, a few rounds
// per clip, a scope with a list of zoom steps. It stands in wherever the game's own sniper
// rifle is not fitted, and drives the camera controller the same way (kick, sensitivity,
// aim sway and the hidden model while zoomed).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/fps/rifle_controls.h"

namespace platform::fps {

class FpsCameraController;

class HitscanRifle : public engine::Behaviour, public RifleControls {
public:
    bool Active = true;
    float damage = 100.f;
    float range = 1500.f;
    float fireRate = 0.9f;  // seconds between shots (the bolt)
    int clip = 5;
    int clipSize = 5;
    float reloadTime = 2.f;
    float kickPower = 8.f;
    std::vector<float> zoomFovs{30.f, 15.f, 8.f};
    int zoomIndex = 0;
    bool zooming = false;
    bool reloading = false;
    int shotsFired = 0;
    std::string impactPrefab = "impact_puff";
    engine::Ref<engine::GameObject> mainCamera;  // found through the camera rig when not set
    engine::Ref<FpsCameraController> cameraController;

    void SetActive(bool active) override;
    void Shoot() override;
    void Reload() override;
    void Zoom() override;
    void ZoomToggle() override;
    void ZoomDelta(int plus) override;
    int roundsInClip() const override { return clip; }
    int roundsPerClip() const override { return clipSize; }

    void start() override;
    void update() override;

    static void describe(engine::Describe<HitscanRifle>& d);

private:
    engine::Task Reloading();
    float normalFov_ = 60.f;
    double nextShot_ = 0;
};

}  // namespace platform::fps
