/*
 * Keeps a ripple clock that a press resets and copies it to the surface's material while `animate`
 * is set. Each update looks for a press first and advances the clock second, so a new ripple
 * already moves in its first frame. Once the clock has reached kWaveLength, the next update ends
 * the ripple.
 */
#include "vision/shock_shader.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {
// Where this frame's press happened: a finger that landed, else the mouse.
bool pressedThisFrame(glm::vec2& at) {
    for (const auto& t : engine::Input::touches())
        if (t.phase == engine::Input::TouchPhase::Began) {
            at = t.position;
            return true;
        }
    if (engine::Input::getButtonDown("Fire1")) {
        at = engine::Input::mousePosition();
        return true;
    }
    // `at` is left untouched here, so the caller may read it only after true.
    return false;
}
}  // namespace

void ShockShader::update() {
    glm::vec2 pointer;
    if (pressedThisFrame(pointer)) {
        // Any press restarts the clock; only a press on this surface moves the centre.
        counter = 0.f;
        auto* cam = engine::Camera::main();
        auto* collider = getComponent<engine::Collider>();
        auto* renderer = getComponent<engine::MeshRenderer>();
        engine::RaycastHit hit;
        // A press that misses the surface replays a running ripple from its old centre; with none
        // running it only zeroes the counter.
        if (cam && collider && renderer && collider->raycast(cam->screenPointToRay(pointer), hit)) {
            glm::vec3 p = transform().position();
            engine::Material* m = renderer->material();
            // World offset from the object's position, shifted so that the position itself is 0.5:
            // an object at x = 2 hit at x = 2.25 gives 0.75.
            m->setVector("_Center", glm::vec4(hit.point.x - p.x + 0.5f, hit.point.y - p.y + 0.5f, 0.f, 0.f));
            m->setFloat("_WaveTime", 0.f);
            animate = true;
        }
    }
    if (!animate) return;
    // Tested before the step, so the last time can pass the limit: 1.49 plus a 0.02 s frame writes
    // 1.51.
    if (counter < kWaveLength) {
        counter += engine::Time::deltaTime();
        if (auto* renderer = getComponent<engine::MeshRenderer>())
            renderer->material()->setFloat("_WaveTime", counter);
    } else {
        animate = false;  // the last time set stays on the material
    }
}

ENGINE_REGISTER(ShockShader)
void ShockShader::describe(engine::Describe<ShockShader>& d) {
    d.property<float>(
         "counter", [](const ShockShader& s) { return s.counter; },
         [](ShockShader& s, float v) { s.counter = v; })
        .property<bool>(
            "animate", [](const ShockShader& s) { return s.animate; },
            [](ShockShader& s, bool v) { s.animate = v; });
}

}  // namespace game
