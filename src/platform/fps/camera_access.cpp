#include "platform/fps/camera_access.h"

#include <unordered_map>

// Stand-in until the render module lands.
namespace platform::fps::view {
namespace {
std::unordered_map<const engine::GameObject*, float>& fovs() {
    static std::unordered_map<const engine::GameObject*, float> m;
    return m;
}
}  // namespace

float fieldOfView(engine::GameObject& c) {
    auto it = fovs().find(&c);
    return it == fovs().end() ? 60.f : it->second;
}
void setFieldOfView(engine::GameObject& c, float degrees) { fovs()[&c] = degrees; }
bool cameraEnabled(engine::GameObject& c) { return c.activeInHierarchy(); }
void setCameraEnabled(engine::GameObject&, bool) {}
engine::Ray centreRay(engine::GameObject& c) {
    return engine::Ray{c.transform().position(), glm::normalize(c.transform().forward())};
}
void setRenderersVisible(engine::GameObject&, bool) {}

}  // namespace platform::fps::view
