#pragma once
// A camera: perspective view along its object's forward (+Z), drawn in depth order (higher
// depth later, so the weapon camera with a depth-only clear draws over the main camera).
// Screen points are pixels from the bottom-left corner of the screen.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ray.h"
#include "engine/data/registry.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    int cullingMask = -1;                // layer bits
    glm::vec4 rect{0.f, 0.f, 1.f, 1.f};  // normalised viewport: x, y, width, height

    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();
    // Enabled cameras in drawing order (depth, then enabling order).
    static std::vector<Camera*> allCameras();
    static void allCameras(std::vector<Camera*>& out);  // the same into a list kept by the caller

    float aspect() const;
    // Viewport in screen pixels: x, y, width, height.
    glm::vec4 pixelRect() const;
    glm::mat4 viewMatrix() const;        // world to camera (GL convention, looking down -Z)
    glm::mat4 projectionMatrix() const;  // perspective of fieldOfView and aspect()

    Ray screenPointToRay(glm::vec2 screenPoint) const;
    // (x, y) pixels and z: distance in front of the camera along its forward.
    glm::vec3 screenToWorldPoint(glm::vec3 screenPoint) const;
    glm::vec3 worldToScreenPoint(glm::vec3 worldPoint) const;
    glm::vec3 worldToViewportPoint(glm::vec3 worldPoint) const;  // 0..1 over the viewport

    bool seesLayer(int layer) const { return (unsigned(cullingMask) >> unsigned(layer & 31)) & 1u; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void describe(Describe<Camera>& d);

    long enableOrder_ = 0;
};

template <>
struct Codec<CameraClearFlags> {
    static json write(CameraClearFlags f);
    static void read(const json& j, CameraClearFlags& f, ReadContext& c);
};

}  // namespace engine
