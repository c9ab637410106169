/*
 * Wraps the engine's ray queries and character controller. The ray calls take the engine's hit
 * list, drop hits without an object and copy what they keep into Hit; the line-of-sight test is
 * built on the filtered single ray. The character calls look the controller up each time and cope
 * with an object that has none.
 */
#include "platform/fps/physics_access.h"

#include "engine/core/project.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"

namespace platform::fps::phys {

namespace {
// Climbs from o through its parents. A null root matches nothing, so an unset ignore argument
// excludes nothing.
bool under(const engine::GameObject* o, const engine::GameObject* root) {
    if (!root) return false;
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

bool isUnder(const engine::GameObject* o, const engine::GameObject* root) {
    return under(o, root);
}

std::vector<Hit> raycastAll(const engine::Ray& ray, float maxDistance, unsigned mask) {
    std::vector<Hit> out;
    for (auto& h : engine::Physics::raycastAll(ray, maxDistance, mask, engine::QueryTriggers::Ignore)) {
        if (!h.gameObject) continue;
        out.push_back(Hit{h.gameObject, h.point, h.normal, h.distance});
    }
    return out;
}

unsigned defaultMask() {
    return engine::Physics::DefaultRaycastLayers;
}

unsigned layerBit(const char* layerName) {
    int i = engine::ProjectSettings::get().layerIndex(layerName);
    // An unknown name gives an empty mask; index 8 gives 256.
    return i < 0 ? 0u : (1u << unsigned(i));
}

// Takes the first hit that survives the filter, so it relies on the engine's list being nearest
// first. On a miss, hit is left untouched.
bool raycast(const engine::Ray& ray, float maxDistance, unsigned mask, Hit& hit,
             const engine::GameObject* ignoreA, const engine::GameObject* ignoreB) {
    for (auto& h : engine::Physics::raycastAll(ray, maxDistance, mask, engine::QueryTriggers::Ignore)) {
        if (!h.gameObject || under(h.gameObject, ignoreA) || under(h.gameObject, ignoreB)) continue;
        hit.object = h.gameObject;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.distance = h.distance;
        return true;
    }
    return false;
}

bool clearLine(glm::vec3 from, glm::vec3 to, unsigned mask, const engine::GameObject* ignoreA,
               const engine::GameObject* ignoreB) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    // Nearly equal points count as clear, which also avoids dividing by a zero length.
    if (len < 1e-4f) return true;
    Hit hit;
    return !raycast(engine::Ray{from, d / len}, len, mask, hit, ignoreA, ignoreB);
}

bool moveCharacter(engine::GameObject& go, glm::vec3 delta) {
    auto* cc = go.getComponent<engine::CharacterController>();
    // Without an active controller the object moves straight through obstacles and is reported as
    // not grounded.
    if (!cc || !cc->isActiveAndEnabled()) {
        go.transform().setPosition(go.transform().position() + delta);
        return false;
    }
    cc->move(delta);
    return cc->isGrounded();
}

void setCharacterHeight(engine::GameObject& go, float height) {
    auto* cc = go.getComponent<engine::CharacterController>();
    if (!cc || cc->height == height) return;
    cc->height = height;
    // Half the height keeps the capsule's foot at the object's origin: height 1.2 puts the centre
    // at 0.6.
    cc->center.y = height * 0.5f;
}

float characterHeight(engine::GameObject& go) {
    auto* cc = go.getComponent<engine::CharacterController>();
    return cc ? cc->height : 1.8f;
}

void disableCharacter(engine::GameObject& go) {
    if (auto* cc = go.getComponent<engine::CharacterController>()) cc->setEnabled(false);
}

}  // namespace platform::fps::phys
