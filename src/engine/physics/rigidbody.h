#pragma once
// A rigid body: the object (with the colliders on it and below it) moves under physics.
// Dynamic bodies write their object's transform after every step; kinematic bodies follow
// their transform (scripts and animation move them) and push dynamic bodies out of the way.
// Switching isKinematic off at run time lets a held object drop under gravity.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // like Force, but mass does not matter
    Impulse,         // an instant push: velocity changes by impulse / mass
    VelocityChange,  // an instant velocity change, whatever the mass
};

class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.f;
    float drag = 0.f;  // slows the velocity by 1 / (1 + drag × dt) per step
    float angularDrag = 0.05f;
    bool useGravity = true;

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const glm::vec3& w);

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // World pose of the body as the simulation has it.
    glm::vec3 position() const;
    glm::quat rotation() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Rigidbody>& d);

private:
    friend class PhysicsWorld;
    void applyProperties();

    bool kinematic_ = false;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;  // compound children in order
    glm::vec3 writtenPosition_{0.f};
    glm::quat writtenRotation_{1, 0, 0, 0};
    glm::vec3 stepStartVelocity_{0.f};
    bool needsRebuild_ = true;
    bool registered_ = false;
    int builtLayer_ = -1;
    float builtMass_ = -1.f;
};

}  // namespace engine
