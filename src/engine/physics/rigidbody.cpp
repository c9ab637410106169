/*
 * Turns the settings and calls of a Rigidbody component into operations on its Bullet body, which
 * PhysicsWorld builds lazily in flush(). Enabling and disabling registers the component with that
 * world or takes it out. Calls that push, wake or stop the body flush first, so they work right
 * after enabling, and do nothing while it is unregistered or kinematic. Getters read the body as
 * it stands and fall back to zero velocity or the transform's pose when there is none.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world keeps raw pointers to bodies, so this one must be gone before its memory is. The
    // component can be destroyed after the world, hence the alive() test.
    if (PhysicsWorld::alive()) PhysicsWorld::get().removeBody(this);
}

void Rigidbody::onEnable() {
    PhysicsWorld::get().addBody(this);
}
void Rigidbody::onDisable() {
    PhysicsWorld::get().removeBody(this);
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    // The flag is set even while unregistered, so the change is still pending when the body is
    // next registered.
    needsRebuild_ = true;
    if (registered_) PhysicsWorld::get().markDirty();
}

void Rigidbody::applyProperties() {
    if (!body_) return;
    // Drag as the game expects it: v ← v / (1 + drag × dt) each step, which Bullet's
    // damping (v ← v × (1 − d)^dt) matches with d = 1 − (1 + drag × dt)^(−1/dt).
    float dt = Time::fixedDeltaTime();
    // With drag 1 and dt 0.02, d = 1 − 1.02^(−50) ≈ 0.63, and one step scales v by 0.37^0.02 ≈
    // 1/1.02. The negated test also sends a NaN drag to 0.
    auto damping = [dt](float drag) {
        if (!(drag > 0)) return 0.f;
        return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
    };
    body_->setDamping(damping(drag), damping(angularDrag));
    glm::vec3 g = useGravity && !kinematic_ ? PhysicsWorld::get().gravity() : glm::vec3(0.f);
    int flags = body_->getFlags();
    // Without this flag Bullet would put the world's gravity back on the body when it is added or
    // when world gravity changes.
    body_->setFlags(useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
    body_->setGravity(toBt(g));
}

namespace {
btRigidBody* live(Rigidbody& rb, std::unique_ptr<btRigidBody>& body, bool registered) {
    if (!registered) return nullptr;
    // Flush before reading the pointer: it may create or replace the body, and the reference
    // parameter lets us see the new one.
    PhysicsWorld::get().flush();
    return body.get();
}
}  // namespace

glm::vec3 Rigidbody::velocity() const {
    return body_ && !kinematic_ ? toGlm(body_->getLinearVelocity()) : glm::vec3(0.f);
}
void Rigidbody::setVelocity(const glm::vec3& v) {
    if (auto* b = live(*this, body_, registered_); b && !kinematic_) {
        b->setLinearVelocity(toBt(v));
        // Bullet does not move sleeping bodies, so the new velocity would have no effect without
        // waking it.
        b->activate(true);
    }
}
glm::vec3 Rigidbody::angularVelocity() const {
    return body_ && !kinematic_ ? toGlm(body_->getAngularVelocity()) : glm::vec3(0.f);
}
void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (auto* b = live(*this, body_, registered_); b && !kinematic_) {
        b->setAngularVelocity(toBt(w));
        b->activate(true);
    }
}

void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
    auto* b = live(*this, body_, registered_);
    if (!b || kinematic_) return;
    // Bullet divides by mass, so the mass-free modes multiply by it first: at mass 2, a velocity
    // change of 3 becomes an impulse of 6. The floor keeps a zero or negative mass from cancelling
    // or reversing the push.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(toBt(f * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(toBt(f * m));
            break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(const glm::vec3& t, ForceMode mode) {
    auto* b = live(*this, body_, registered_);
    if (!b || kinematic_) return;
    btVector3 torque = toBt(t);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(torque);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(torque);
            break;
        // Mass-free modes: scale by the inertia so that the angular change is the one asked for.
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            btVector3 inv = b->getInvInertiaDiagLocal();
            // A zero inverse marks an axis that cannot turn; it gets 0 here instead of a division
            // by zero.
            btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                              inv.z() > 0 ? 1 / inv.z() : 0);
            btMatrix3x3 basis = b->getWorldTransform().getBasis();
            // The inertia is diagonal only in the body's own axes, so rotate in, scale, and rotate
            // back. With inverse inertia 0.5, a request of 3 becomes 6, which Bullet halves to 3
            // again.
            btVector3 local = basis.transpose() * torque;
            btVector3 scaled = basis * (local * inertia);
            if (mode == ForceMode::Acceleration)
                b->applyTorque(scaled);
            else
                b->applyTorqueImpulse(scaled);
            break;
        }
    }
    b->activate(true);
}

void Rigidbody::addForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    auto* b = live(*this, body_, registered_);
    if (!b || kinematic_) return;
    // Bullet takes the point as a world-axis offset from the centre of mass, not as a world
    // position.
    glm::vec3 rel = p - toGlm(b->getWorldTransform().getOrigin());
    float m = std::max(mass, 1e-4f);
    // Only the linear part becomes mass-free; the resulting spin still depends on the inertia.
    glm::vec3 force = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? f * m : f;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyForce(toBt(force), toBt(rel));
    else
        b->applyImpulse(toBt(force), toBt(rel));
    b->activate(true);
}

bool Rigidbody::isSleeping() const {
    return body_ && !kinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::sleep() {
    if (auto* b = live(*this, body_, registered_); b && !kinematic_) {
        // Changing the activation state leaves velocities alone, so the old motion would resume on
        // waking if they were not cleared.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}
void Rigidbody::wakeUp() {
    if (auto* b = live(*this, body_, registered_); b && !kinematic_) b->activate(true);
}

glm::vec3 Rigidbody::position() const {
    return body_ ? toGlm(body_->getWorldTransform().getOrigin()) : transform().position();
}
glm::quat Rigidbody::rotation() const {
    return body_ ? toGlm(body_->getWorldTransform().getRotation()) : transform().rotation();
}

// Kinematic state and velocities go through their setters to keep the rebuild flag and waking.
// Drag and gravity are written directly and reach Bullet when applyProperties() next runs.
void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .property<bool>(
            "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
            [](Rigidbody& r, bool on) { r.setKinematic(on); })
        .property<glm::vec3>(
            "velocity", [](const Rigidbody& r) { return r.velocity(); },
            [](Rigidbody& r, glm::vec3 v) { r.setVelocity(v); })
        .property<glm::vec3>(
            "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
            [](Rigidbody& r, glm::vec3 v) { r.setAngularVelocity(v); })
        .method("wakeUp", &Rigidbody::wakeUp)
        .method("sleep", &Rigidbody::sleep);
}
ENGINE_REGISTER(Rigidbody)

}  // namespace engine
