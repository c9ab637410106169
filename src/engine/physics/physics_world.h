#pragma once
// The Bullet side of physics, kept out of the component headers: the dynamics world, the
// bookkeeping that turns colliders and bodies into Bullet objects, the per-step sync with
// the scene and the contact reports. Only physics sources include this header.
#include <btBulletDynamicsCommon.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;

inline btVector3 toBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion toBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

struct SweepHit {
    float distance = 0;
    glm::vec3 point{0.f}, normal{0.f};
    Collider* collider = nullptr;
};

class PhysicsWorld : public System {
public:
    static PhysicsWorld& get();
    static bool alive();
    PhysicsWorld();
    ~PhysicsWorld() override;

    void fixedStep() override;
    void sceneUnloading(Scene& scene) override;
    void worldReset() override;
    void endFrame() override;

    btDiscreteDynamicsWorld& dynamics() { return *world_; }
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);
    bool queriesHitTriggers = true;

    // Components report in and out; the Bullet objects are (re)built by flush().
    void addCollider(Collider* c);
    void removeCollider(Collider* c, bool notify = true);
    void addBody(Rigidbody* b);
    void removeBody(Rigidbody* b);
    void markDirty() { dirty_ = true; }
    // Builds what was added or changed since the last call; cheap when nothing was.
    void flush();
    // Everything flush does, plus following moved transforms and changed sizes and layers.
    void syncAll();

    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    // Does a query with this mask and trigger rule see the object?
    bool queryAccepts(const btCollisionObject* o, unsigned mask, bool triggers) const;
    bool resolveTriggers(QueryTriggers t) const {
        return t == QueryTriggers::UseGlobal ? queriesHitTriggers : t == QueryTriggers::Collide;
    }

    // The character controller's sweeps and penetration recovery.
    bool sweep(const CharacterController& cc, btConvexShape& shape, const glm::vec3& from,
               const glm::vec3& to, SweepHit& hit);
    glm::vec3 recover(CharacterController& cc, const glm::vec3& at);
    void placeStandalone(Collider& c);

    size_t contactPairs() const { return contacts_.size(); }

private:
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    struct Found {
        Collider* a = nullptr;
        Collider* b = nullptr;
        Ref<Collider> refA, refB;  // a behaviour may destroy either side while we report
        bool trigger = false;
        std::vector<ContactPoint> points;  // as seen from a
        glm::vec3 velA{0.f}, velB{0.f};
    };
    using Key = std::pair<uint64_t, uint64_t>;

    void attachStandalone(Collider& c);
    void detachStandalone(Collider& c);
    void rebuildShape(Collider& c);
    void rebuildBody(Rigidbody& b);
    Rigidbody* bodyFor(Collider& c) const;
    btTransform shapeTransform(const Collider& c) const;
    void gatherContacts(std::map<Key, Found>& out);
    void dispatchContacts();
    struct Targets {
        Targets(PhysicsWorld& world, GameObject& go);
        ~Targets();
        PhysicsWorld& world;
        std::vector<Ref<Behaviour>>* list_;
    };
    std::deque<std::vector<Ref<Behaviour>>> targetLists_;  // deque: a deeper list never moves these
    size_t targetDepth_ = 0;
    void deliverTrigger(Collider* self, Collider* other, void (Behaviour::*hook)(Collider&));
    void deliverCollision(Collider* self, Collider* other, const Found& f, bool selfIsA);
    void flushExits();
    bool deliverable(GameObject& go) const;
    glm::vec3 velocityOf(Collider* c) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    glm::vec3 gravity_{0.f, -9.81f, 0.f};

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    bool dirty_ = false;
    std::map<Key, Pair> contacts_;
    std::vector<Pair> pendingExits_;
    bool dispatching_ = false;
    Scene* unloading_ = nullptr;
};

}  // namespace engine
