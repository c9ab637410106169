#pragma once
// The package's one door to the physics engine: rays and the character controller. Every
// other file of the package goes through these few calls.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ray.h"

namespace platform::fps::phys {

struct Hit {
    engine::GameObject* object = nullptr;  // the object carrying the collider that was hit
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;
};

// Layers a bullet or a sight line is stopped by: every layer rays hit by default.
unsigned defaultMask();
unsigned layerBit(const char* layerName);
// The closest hit within maxDistance on the layers of `mask`; triggers are not hit, nor
// colliders on or under `ignoreA` / `ignoreB` (the shooter's own body).
bool raycast(const engine::Ray& ray, float maxDistance, unsigned mask, Hit& hit,
             const engine::GameObject* ignoreA = nullptr, const engine::GameObject* ignoreB = nullptr);
// Every collider along the ray within maxDistance, nearest first; triggers are not hit.
std::vector<Hit> raycastAll(const engine::Ray& ray, float maxDistance, unsigned mask);
// Is `o` the object `root` or below it?
bool isUnder(const engine::GameObject* o, const engine::GameObject* root);
// True when nothing of `mask` lies between the two points, except objects under `ignoreA`
// or `ignoreB` (the looker's own colliders and its target's).
bool clearLine(glm::vec3 from, glm::vec3 to, unsigned mask, const engine::GameObject* ignoreA,
               const engine::GameObject* ignoreB);

// Moves the object's character controller by delta (collide and slide). Returns whether it
// stands on the ground afterwards.
bool moveCharacter(engine::GameObject& go, glm::vec3 delta);
// Resizes the capsule (crouching); no-op without a controller.
void setCharacterHeight(engine::GameObject& go, float height);
float characterHeight(engine::GameObject& go);
// Turns the body's physics off (a soldier's body once fallen).
void disableCharacter(engine::GameObject& go);

}  // namespace platform::fps::phys
