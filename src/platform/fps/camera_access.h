#pragma once
// The package's door to the renderer's cameras and mesh renderers, so that everything else
// works the same headless (where cameras still exist but draw nothing).
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ray.h"

namespace platform::fps::view {

// Field of view in degrees of the camera on `cameraObject`; 60 when it has none.
float fieldOfView(engine::GameObject& cameraObject);
void setFieldOfView(engine::GameObject& cameraObject, float degrees);
bool cameraEnabled(engine::GameObject& cameraObject);
void setCameraEnabled(engine::GameObject& cameraObject, bool on);
// Puts a camera on the object, drawn after cameras of lower depth (over them).
void addCamera(engine::GameObject& object, float depth, float fieldOfView);
// The ray through the centre of the screen of that camera.
engine::Ray centreRay(engine::GameObject& cameraObject);
// Shows or hides every mesh renderer under `root` (the objects keep running).
void setRenderersVisible(engine::GameObject& root, bool visible);

}  // namespace platform::fps::view
