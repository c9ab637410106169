/*
 * Forwards camera and renderer settings, looking the component up on each call. A missing camera
 * is tolerated: reads fall back to a default and setters do nothing, while addCamera creates one.
 */
#include "platform/fps/camera_access.h"

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace platform::fps::view {

float fieldOfView(engine::GameObject& c) {
    auto* cam = c.getComponent<engine::Camera>();
    return cam ? cam->fieldOfView : 60.f;
}

void setFieldOfView(engine::GameObject& c, float degrees) {
    if (auto* cam = c.getComponent<engine::Camera>()) cam->fieldOfView = degrees;
}

bool cameraEnabled(engine::GameObject& c) {
    auto* cam = c.getComponent<engine::Camera>();
    return cam && cam->isActiveAndEnabled();
}

void setCameraEnabled(engine::GameObject& c, bool on) {
    if (auto* cam = c.getComponent<engine::Camera>()) cam->setEnabled(on);
}

void addCamera(engine::GameObject& object, float depth, float fov) {
    auto* cam = object.getComponent<engine::Camera>();
    // A camera already on the object is reused, so a repeated call only updates its settings.
    if (!cam) cam = object.addComponent<engine::Camera>();
    cam->depth = depth;
    cam->fieldOfView = fov;
    cam->nearClipPlane = 0.05f;
}

engine::Ray centreRay(engine::GameObject& c) {
    if (auto* cam = c.getComponent<engine::Camera>())
        return cam->screenPointToRay(
            {float(engine::Screen::width() / 2), float(engine::Screen::height() / 2)});
    // Without a camera the ray starts at the object and follows its own forward direction.
    return engine::Ray{c.transform().position(), glm::normalize(c.transform().forward())};
}

void setRenderersVisible(engine::GameObject& root, bool visible) {
    for (auto* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) r->setEnabled(visible);
}

}  // namespace platform::fps::view
