/*
 * Registers the component and exposes its two camera references as named fields.
 */
#include "platform/fps/camera_rig.h"

namespace platform::fps {

ENGINE_REGISTER(CameraRig)
void CameraRig::describe(engine::Describe<CameraRig>& d) {
    d.field("mainCamera", &CameraRig::mainCamera).field("weaponCamera", &CameraRig::weaponCamera);
}

}  // namespace platform::fps
