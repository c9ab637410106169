/*
 * Keeps a shared list of enabled cameras and does the maths between world, viewport and screen
 * space. Enabling a camera lists it with a fresh order number; disabling or destroying it takes it
 * off. Both the main camera and the draw list are picked from that list by depth, then by enabling
 * order. The conversions all build on the pixel rectangle, the view matrix and the projection
 * matrix, so they follow the current screen size and transform at each call.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/screen.h"

namespace engine {
namespace {
std::vector<Camera*>& enabledCameras() {
    // Allocated once and never freed, so a camera torn down during program exit can still take
    // itself off the list.
    static auto* v = new std::vector<Camera*>;
    return *v;
}
long enableCounter = 0;
// Indexed by the CameraClearFlags value, so the order here must match the enum.
const char* kClearNames[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
}  // namespace

namespace {
bool drawsBefore(const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->enableOrder_ < b->enableOrder_;
}
}  // namespace

// Asked many times a frame (the renderer, the HUD, the trails): picked without a list.
Camera* Camera::main() {
    // A camera tagged MainCamera wins even over one that draws earlier; without one, the first to
    // draw is used.
    Camera *tagged = nullptr, *first = nullptr;
    for (auto* c : enabledCameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (!first || drawsBefore(c, first)) first = c;
        if (c->gameObject().compareTag("MainCamera") && (!tagged || drawsBefore(c, tagged))) tagged = c;
    }
    return tagged ? tagged : first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    allCameras(out);
    return out;
}

// Refills the caller's vector, so one kept between frames reuses its memory.
void Camera::allCameras(std::vector<Camera*>& out) {
    out.clear();
    for (auto* c : enabledCameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), drawsBefore);
}

void Camera::onEnable() {
    auto& v = enabledCameras();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    // Enabling again takes a new number, which moves the camera behind others of equal depth.
    enableOrder_ = ++enableCounter;
}
void Camera::onDisable() {
    std::erase(enabledCameras(), this);
}
void Camera::onDestroy() {
    std::erase(enabledCameras(), this);
}

glm::vec4 Camera::pixelRect() const {
    glm::vec4 r = glm::clamp(rect, glm::vec4(0), glm::vec4(1));
    float w = float(Screen::width()), h = float(Screen::height());
    // At least one pixel each way keeps aspect() from dividing by zero. On a 1920 by 1080 screen,
    // rect (0.5, 0, 0.5, 1) gives (960, 0, 960, 1080).
    return {r.x * w, r.y * h, std::max(1.f, r.z * w), std::max(1.f, r.w * h)};
}

float Camera::aspect() const {
    glm::vec4 r = pixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::viewMatrix() const {
    // World is left-handed (+Z forward); GL eye space looks down -Z: mirror Z.
    const Transform& t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The object's scale is left out of the pose. A point 5 units ahead ends up at z = -5.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)), aspect(), n, f);
}

Ray Camera::screenPointToRay(glm::vec2 p) const {
    glm::vec4 r = pixelRect();
    glm::vec2 ndc = (p - glm::vec2(r.x, r.y)) / glm::vec2(r.z, r.w) * 2.f - 1.f;
    glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Unprojects the pixel on the near (-1) and far (1) planes; the ray starts on the near plane,
    // not at the eye.
    glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
    glm::vec3 na = glm::vec3(a) / a.w, fb = glm::vec3(b) / b.w;
    Ray ray;
    ray.origin = na;
    ray.direction = glm::normalize(fb - na);
    return ray;
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 p) const {
    Ray ray = screenPointToRay(glm::vec2(p));
    glm::vec3 eye = transform().position(), fwd = transform().forward();
    float along = glm::dot(ray.direction, fwd);
    if (along <= 1e-6f) return eye + fwd * p.z;
    // p.z is depth along the forward axis, not distance along the ray. With the ray 60 degrees off
    // forward, along is 0.5, so depth 10 lies 20 units out.
    return eye + ray.direction * (p.z / along);
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 w) const {
    glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(w, 1);
    float depthAlong = glm::dot(w - transform().position(), transform().forward());
    // A point level with the eye has no projection, so it gets the viewport's centre. Behind the
    // camera the returned depth is negative, which callers must check because x and y still look
    // valid.
    if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, depthAlong};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depthAlong};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 w) const {
    glm::vec3 v = worldToViewportPoint(w);
    glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

json Codec<CameraClearFlags>::write(CameraClearFlags f) {
    return kClearNames[int(f)];
}
void Codec<CameraClearFlags>::read(const json& j, CameraClearFlags& f, ReadContext& c) {
    // Accepts the number or the exact name; on failure f keeps its value.
    if (int i = -1; wholeNumber(j, i) && i >= 0 && i < 4) {
        f = CameraClearFlags(i);
        return;
    }
    if (j.is_string())
        for (int i = 0; i < 4; i++)
            if (j.get<std::string>() == kClearNames[i]) {
                f = CameraClearFlags(i);
                return;
            }
    c.fail("expected a clear mode (\"Skybox\", \"SolidColor\", \"Depth\", \"Nothing\"), got " + j.dump());
}

ENGINE_REGISTER(Camera)
void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("rect", &Camera::rect);
}

}  // namespace engine
