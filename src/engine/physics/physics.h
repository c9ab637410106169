#pragma once
// Scene queries and the types physics hands to behaviours: ray hits, collisions and their
// contact points. The simulation itself runs inside the frame loop's fixed steps (one step
// of 0.02 s each), so a frozen game (time scale 0) simulates nothing.
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/ray.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Whether a query sees trigger volumes. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform() const;
};

struct ContactPoint {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // points from the other collider toward this one
    float separation = 0.f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a behaviour learns on onCollisionEnter: the other side of the contact.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, if any
    std::vector<ContactPoint> contacts;
    // The other side's velocity minus this side's, as they met (before the step's response).
    glm::vec3 relativeVelocity{0.f};
};

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};  // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.f; }
    bool contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(min(), p)) && glm::all(glm::lessThanEqual(p, max()));
    }
};

namespace Physics {

constexpr int IgnoreRaycastLayer = 2;
constexpr unsigned AllLayers = ~0u;
constexpr unsigned DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
constexpr float Infinity = std::numeric_limits<float>::infinity();

glm::vec3 gravity();
void setGravity(const glm::vec3& g);
// Do queries with QueryTriggers::UseGlobal see trigger volumes? (true at start)
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);

// The nearest collider along the ray within maxDistance on the layers of layerMask.
bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
             unsigned layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
bool raycast(const Ray& ray, float maxDistance = Infinity, unsigned layerMask = DefaultRaycastLayers,
             QueryTriggers triggers = QueryTriggers::UseGlobal);
// Every collider along the ray, nearest first.
std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = Infinity,
                                   unsigned layerMask = DefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::UseGlobal);
// A sphere swept along the ray; the first collider it touches. Colliders the sphere
// already overlaps at its start are not reported.
bool sphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                unsigned layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
// Every collider touching or inside the sphere.
std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, unsigned layerMask = AllLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);

// Brings the simulation up to date with the scene (new, removed and moved colliders) now,
// instead of at the next physics step.
void syncTransforms();

}  // namespace Physics
}  // namespace engine
