#pragma once
// The player's cameras: the main camera object (camera controller, bob and sway clips, a
// follow-camera script for camera cuts, the camera itself) and the weapon camera object,
// which draws the weapon in hand over the main view.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class CameraRig : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainCamera;
    engine::Ref<engine::GameObject> weaponCamera;

    static void describe(engine::Describe<CameraRig>& d);
};

}  // namespace platform::fps
