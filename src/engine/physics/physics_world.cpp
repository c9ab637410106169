/*
 * Keeps a Bullet dynamics world in step with the scene's colliders and rigidbodies, and answers
 * ray, sweep and overlap queries against it. Registration mostly just lists components and marks
 * the world dirty; flush() then gives each collider its shape and either places it in a body's
 * compound or gives it a collision object of its own. A fixed step runs syncAll(), one Bullet
 * step, the copy of poses back to the transforms, and then dispatchContacts(), which compares this
 * step's touching pairs with the last step's to send enter, stay and exit callbacks. Scene queries
 * call flush() first, so they see added and removed colliders, but moved transforms only after
 * syncAll().
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Stored in each Bullet object's second user index. It tells colliderOf() whether the user pointer
// is a Collider or a Rigidbody, so it has to be set together with that pointer.
enum ObjectKind { KindCollider = 1, KindBody = 2 };
// A plain bool, so it can still be read during process exit after the static world has been
// destroyed.
bool g_alive = false;

// A contact this close counts as touching (Bullet keeps points a little apart for stability).
constexpr float kTouching = 0.005f;
// Rays and sweeps are capped here: an "infinite" ray still needs an end for Bullet.
constexpr float kLongestQuery = 10000.f;

// True for trigger colliders, and also for a body whose compound is empty, because rebuildBody()
// sets the same flag on it.
bool isSensor(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Scenery that has never moved: a static collider that is not a trigger.
bool isStandingScenery(const btCollisionObject* o) {
    // Once syncAll() sees scenery move, it swaps the static flag for the kinematic one. This then
    // turns false, and triggers may pair with that object.
    return (o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) != 0 && !isSensor(o);
}

// Which pairs the broadphase hands on: layers from the project's collision matrix, and two
// pieces of scenery (static or kinematic, neither a trigger) never touch.
struct LayerFilter : btOverlapFilterCallback {
    // The layer matrix is asked first, so it rules triggers too. A controller is kinematic and
    // therefore gets no pair with scenery here; walls stop it through sweep() and recover()
    // instead.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (!a || !b) return true;  // temporary query objects
        int la = a->getUserIndex(), lb = b->getUserIndex();
        // A layer outside 0 to 31 has no row in the matrix, so such a pair skips this test and
        // goes on to the ones below.
        if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && !ProjectSettings::get().layersCollide(la, lb))
            return false;
        // A trigger notices what moves into it (bodies, controllers, moved scenery, other
        // triggers), never the standing scenery it was placed over: a soldier's vision volume
        // over the terrain would otherwise test hundreds of ground triangles every step.
        if (isSensor(a) || isSensor(b)) return !isStandingScenery(a) && !isStandingScenery(b);
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

// Triggers are looked at even when both sides are static or asleep: a trigger volume must
// notice a marker dropped into it or a wall it was moved onto.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (isSensor(a) || isSensor(b)) return true;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Shapes are built from positive sizes, so a mirrored object of scale (-2, 1, 1) gets the shape of
// (2, 1, 1), and flipping a sign is no scale change to syncAll().
glm::vec3 absScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

// Positions match within a millionth of a unit, since the limit is on the squared length. The dot
// product is taken as an absolute value because a quaternion and its negative are the same
// rotation.
bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12 &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0 - 1e-9;
}

// Initialising this constant calls get(), whose constructor registers the world as a system.
// Without it the world would not exist, and no step would run, until something else first asked
// for it.
[[maybe_unused]] const bool physicsInstalled = (PhysicsWorld::get(), true);
}  // namespace

PhysicsWorld& PhysicsWorld::get() {
    static PhysicsWorld world;
    return world;
}
bool PhysicsWorld::alive() {
    return g_alive;
}

PhysicsWorld::PhysicsWorld() {
    // Bullet's default pools hold 4096 contact manifolds and collision algorithms (about 4 MB,
    // every page written when the pool is made); a mission has a few dozen touching pairs, and a
    // pool that runs out falls back to the heap.
    btDefaultCollisionConstructionInfo pools;
    // A larger pool costs memory from the start, a smaller one sends more allocations to the heap;
    // neither limits how many pairs can touch.
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<LayerFilter>();
    // Bullet keeps only a plain pointer to the filter, so filter_ must live as long as the
    // broadphase. With a callback installed, Bullet's own group and mask test no longer decides
    // which pairs form.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to the dispatcher, broadphase, solver and configuration, so
    // they are made before it and must outlive it.
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(toBt(gravity_));
    // Everything that moves updates its own box (bodies by Bullet, the rest in syncAll).
    world_->setForceUpdateAllAabbs(false);
    g_alive = true;
    World::get().addSystem(this);
}

// The alive flag drops first, so code that checks alive() stops using the world before it is taken
// apart. Objects are removed from last to first because the array shrinks with each removal, and
// this keeps the remaining indices valid.
PhysicsWorld::~PhysicsWorld() {
    g_alive = false;
    World::get().removeSystem(this);
    // Components may outlive us at process exit; they must not touch the world then.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; i--)
        world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
}

// Bullet's setGravity also writes the new value into bodies, so each body's own properties are
// applied again afterwards. Bodies not yet built are skipped; rebuildBody() applies theirs.
void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (auto* b : bodies_)
        if (b->body_) b->applyProperties();
}

// ---- registration -------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider* c) {
    // Adding is deferred: the shape, and the choice between a body and an own object, wait for
    // flush(), so many additions cost one pass. A second call for the same collider changes
    // nothing.
    if (c->registered_) return;
    c->registered_ = true;
    colliders_.push_back(c);
    dirty_ = true;
}

// Unlike adding, removal takes effect at once. When this returns, neither the world nor a listed
// body's compound points at the collider's shape, so the caller may free it.
void PhysicsWorld::removeCollider(Collider* c, bool notify) {
    if (!c->registered_) return;
    c->registered_ = false;
    std::erase(colliders_, c);
    if (Rigidbody* body = c->body_) {
        // The body drops the shape at once: the collider may be freed right after this.
        std::erase(body->colliders_, c);
        c->body_ = nullptr;
        if (body->registered_)
            rebuildBody(*body);
        else if (body->body_ && body->body_->isInWorld())
            world_->removeRigidBody(body->body_.get());
    }
    detachStandalone(*c);
    // A collider that goes away ends its contacts: the other side hears its exits.
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->second.a.get() == c || it->second.b.get() == c) {
            // Only triggers have an exit callback, so other pairs are dropped without a word. The
            // pair is copied to the queue before the erase destroys it.
            if (notify && it->second.trigger) pendingExits_.push_back(it->second);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    // When the removal comes from inside a callback, the exits stay queued, and the dispatch
    // already running sends them when it finishes its lists.
    if (!dispatching_) flushExits();
}

void PhysicsWorld::addBody(Rigidbody* b) {
    if (b->registered_) return;
    b->registered_ = true;
    bodies_.push_back(b);
    // This guarantees that rebuildBody() creates the btRigidBody before syncAll() reaches its body
    // loop, which dereferences body_ without a check.
    b->needsRebuild_ = true;
    dirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody* b) {
    if (!b->registered_) return;
    b->registered_ = false;
    std::erase(bodies_, b);
    // The btRigidBody leaves the world but stays allocated in the component, so registering the
    // same Rigidbody again reuses it.
    if (b->body_ && b->body_->isInWorld()) world_->removeRigidBody(b->body_.get());
    // Its colliders become scenery (or join a body further up) at the next flush.
    for (auto* c : b->colliders_) c->body_ = nullptr;
    b->colliders_.clear();
    dirty_ = true;
}

// Walks from the collider's own object up through its parents and returns the nearest registered
// body, so a collider on a child moves with a body on the root. Triggers and controllers stay out:
// collision flags belong to a whole Bullet object, so one child of a compound could not be
// non-blocking on its own.
Rigidbody* PhysicsWorld::bodyFor(Collider& c) const {
    if (c.isTrigger || c.isController()) return nullptr;
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto* rb : o->getComponents<Rigidbody>())
            if (rb->registered_) return rb;
    return nullptr;
}

btTransform PhysicsWorld::shapeTransform(const Collider& c) const {
    return btTransform(toBt(c.shapeRotation()), toBt(c.shapePosition()));
}

// Leaves the collider out of the world; the caller must follow with attachStandalone() or a
// rebuild of the body. A body using the shape is taken out too, as its compound still points at
// the old shape until rebuildBody() replaces it.
void PhysicsWorld::rebuildShape(Collider& c) {
    // Nothing in the world may point at the old shape while it is replaced.
    detachStandalone(c);
    if (c.body_) {
        if (c.body_->body_ && c.body_->body_->isInWorld()) world_->removeRigidBody(c.body_->body_.get());
        c.body_->needsRebuild_ = true;
    }
    glm::vec3 scale = absScale(c.transform());
    // These built values are what syncAll() compares against on later steps. They are recorded
    // even when buildShape() returns null, so a collider without a shape is not rebuilt every
    // step; a change of its values, or the next dirty flush(), tries again.
    c.builtScale_ = scale;
    c.builtKey_ = c.shapeKey();
    c.builtTrigger_ = c.isTrigger;
    c.builtLayer_ = c.gameObject().layer();
    c.shape_ = c.buildShape(scale);
    // Lets colliderOf() get from a compound's child shape back to the collider that owns it.
    if (c.shape_) c.shape_->setUserPointer(&c);
}

void PhysicsWorld::detachStandalone(Collider& c) {
    if (!c.object_) return;
    // The world holds a plain pointer to the object, so it has to let go before the object is
    // freed. A null broadphase handle means the object is not in the world.
    if (c.object_->getBroadphaseHandle()) world_->removeCollisionObject(c.object_.get());
    c.object_.reset();
}

void PhysicsWorld::attachStandalone(Collider& c) {
    detachStandalone(c);
    if (!c.shape_) return;
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    o.setWorldTransform(shapeTransform(c));
    o.setUserPointer(&c);
    o.setUserIndex(c.gameObject().layer());
    o.setUserIndex2(KindCollider);
    // A trigger is kinematic and gives no contact response, a controller or once-moved scenery is
    // kinematic, and the rest is static. movedOnce_ outlives the object, so a moving platform
    // whose size changes does not turn back into sleeping scenery when it is attached again.
    int flags = 0;
    if (c.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
    else if (c.isController() || c.movedOnce_)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // Scenery sleeps: resting bodies beside it are left alone, as Bullet does for static bodies.
    if (flags & btCollisionObject::CF_KINEMATIC_OBJECT)
        o.setActivationState(DISABLE_DEACTIVATION);
    else
        o.setActivationState(ISLAND_SLEEPING);
    // Both masks let everything through because layers are decided in LayerFilter for pairs and in
    // each query's own callback for rays and sweeps.
    world_->addCollisionObject(&o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

// Builds a new compound from the body's current colliders and puts the body back into the world at
// its transform's pose. Also used for a change of mass, layer or kinematic state, since mass,
// flags and user index are all written here.
void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    rb.needsRebuild_ = false;
    if (rb.body_ && rb.body_->isInWorld()) world_->removeRigidBody(rb.body_.get());
    Transform& t = rb.transform();
    btTransform pose(toBt(t.rotation()), toBt(t.position()));
    auto compound = std::make_unique<btCompoundShape>();
    // Child poses are relative to the body. With an unrotated body at x = 10 and a collider at x =
    // 12, the child sits at x = 2.
    btTransform inv = pose.inverse();
    for (auto* c : rb.colliders_) {
        if (!c->shape_) continue;
        // The compound only borrows the shape, which its collider owns. Colliders without a shape
        // are skipped, so a child's index need not match its place in rb.colliders_; colliderOf()
        // therefore looks in the compound.
        compound->addChildShape(inv * shapeTransform(*c), c->shape_.get());
    }
    // Bullet takes mass 0 to mean an immovable body, so a dynamic body with mass 0 or less is
    // raised to 0.0001 to keep it moving.
    float mass = rb.kinematic_ ? 0.f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!rb.kinematic_) {
        if (compound->getNumChildShapes() > 0)
            compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass / 6.f);  // a unit cube's, for a body with no shape
    }
    // An existing btRigidBody is changed in place, so a dynamic body keeps its velocity when a
    // collider joins or leaves or its mass changes.
    if (!rb.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = pose;
        rb.body_ = std::make_unique<btRigidBody>(info);
    } else {
        rb.body_->setCollisionShape(compound.get());
        rb.body_->setMassProps(mass, inertia);
        rb.body_->updateInertiaTensor();
        rb.body_->setWorldTransform(pose);
        // Bullet measures a kinematic body's travel from the interpolation pose. Setting both
        // poses leaves no distance that could be read as speed.
        rb.body_->setInterpolationWorldTransform(pose);
    }
    // The old compound is freed here, which is only possible because the body was already given
    // the new one above.
    rb.compound_ = std::move(compound);
    btRigidBody& body = *rb.body_;
    // A held body let go starts at rest: the speed Bullet derived from its scripted moves
    // is not a velocity it ever had.
    if (body.isKinematicObject() && !rb.kinematic_) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Bullet marks a body static when its mass is 0, as it is for a kinematic one. Both flags are
    // cleared first so that a kinematic body ends up only kinematic and a dynamic one has neither.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.compound_->getNumChildShapes() == 0)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setUserPointer(&rb);
    body.setUserIndex(rb.gameObject().layer());
    body.setUserIndex2(KindBody);
    body.setSleepingThresholds(0.14f, 0.14f);
    if (rb.kinematic_) {
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Forced, because a plain setActivationState() is ignored while the state is
        // DISABLE_DEACTIVATION, and that is what a body that was kinematic until now still
        // carries.
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    rb.builtLayer_ = rb.gameObject().layer();
    rb.builtMass_ = rb.mass;
    // Recorded so that syncAll() does not mistake the pose just given to Bullet for an outside
    // move and make the body jump.
    rb.writtenPosition_ = t.position();
    rb.writtenRotation_ = t.rotation();
    world_->addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Comes after addRigidBody() because adding a dynamic body writes the world's gravity into it,
    // which would overwrite a gravity set earlier.
    rb.applyProperties();
}

// Settles which body, if any, each collider belongs to. Does nothing unless something was added,
// removed or marked dirty, so calling it before every query is cheap.
void PhysicsWorld::flush() {
    if (!dirty_) return;
    dirty_ = false;
    for (auto* c : colliders_) {
        if (!c->shape_) rebuildShape(*c);
        Rigidbody* want = bodyFor(*c);
        // Already in the right place: in the wanted body, or standing alone with an object. A
        // collider with neither a body nor an object is new, was orphaned by removeBody() or has
        // no shape, and goes on to be placed.
        if (want == c->body_ && (want || c->object_)) continue;
        if (c->body_) {
            std::erase(c->body_->colliders_, c);
            c->body_->needsRebuild_ = true;
            c->body_ = nullptr;
        }
        if (want) {
            detachStandalone(*c);
            c->body_ = want;
            want->colliders_.push_back(c);
            want->needsRebuild_ = true;
        } else {
            attachStandalone(*c);
        }
    }
    // Bodies come last, after every collider has found its place, so a body that gains five
    // colliders is rebuilt once.
    for (auto* b : bodies_)
        if (b->needsRebuild_) rebuildBody(*b);
}

// For colliders with their own object. An unmoved one costs only the comparison; a moved one must
// have its box updated here, since the world is told not to refresh every box by itself.
void PhysicsWorld::placeStandalone(Collider& c) {
    if (!c.object_) return;
    btTransform pose = shapeTransform(c);
    if (samePose(pose, c.object_->getWorldTransform())) return;
    c.object_->setWorldTransform(pose);
    if (c.object_->getBroadphaseHandle()) world_->updateSingleAabb(c.object_.get());
}

// Carries changes made in the scene into Bullet: first new and removed components, then each
// collider's shape and pose, then the bodies. Runs at the start of each step and on
// Physics::syncTransforms().
void PhysicsWorld::syncAll() {
    flush();
    for (auto* c : colliders_) {
        bool rebuild = absScale(c->transform()) != c->builtScale_ || c->shapeKey() != c->builtKey_ ||
                       c->isTrigger != c->builtTrigger_ || c->gameObject().layer() != c->builtLayer_;
        if (rebuild) {
            bool triggerChanged = c->isTrigger != c->builtTrigger_;
            rebuildShape(*c);
            if (triggerChanged) dirty_ = true;  // may join or leave a body
            if (c->body_)
                c->body_->needsRebuild_ = true;
            else
                attachStandalone(*c);
            // The new object was made at the current pose, and a body is rebuilt further down, so
            // nothing is left to move.
            continue;
        }
        // Colliders inside a body have no object of their own and go where the body goes.
        // Controllers are kinematic from the start, so they need only the new pose.
        if (!c->object_ || c->isController()) {
            if (c->object_) placeStandalone(*c);
            continue;
        }
        btTransform pose = shapeTransform(*c);
        if (samePose(pose, c->object_->getWorldTransform())) continue;
        if (!c->movedOnce_ && !c->isTrigger) {
            // Scenery that moves is moved as a kinematic object from now on, so that bodies
            // resting on it wake up and ride along.
            c->movedOnce_ = true;
            c->object_->setCollisionFlags(
                (c->object_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            c->object_->setActivationState(DISABLE_DEACTIVATION);
        }
        c->object_->setWorldTransform(pose);
        world_->updateSingleAabb(c->object_.get());
    }
    // A collider whose trigger flag changed above may now have to leave its body or join one. The
    // first flush() ran before that was known.
    flush();
    for (auto* b : bodies_) {
        if (b->gameObject().layer() != b->builtLayer_ || b->needsRebuild_) {
            rebuildBody(*b);
        } else if (b->mass != b->builtMass_ && !b->kinematic_) {
            // A kinematic body has mass 0 in Bullet whatever its field says, so a change of mass
            // matters only while it is dynamic.
            rebuildBody(*b);
        }
        btRigidBody& body = *b->body_;
        Transform& t = b->transform();
        btTransform pose(toBt(t.rotation()), toBt(t.position()));
        if (b->kinematic_) {
            // The interpolation pose is left alone on purpose: Bullet takes the way from it to
            // this pose as the step's motion, which gives a scripted body the speed it needs to
            // push others.
            body.setWorldTransform(pose);
        } else if (glm::distance(t.position(), b->writtenPosition_) > 1e-5f ||
                   std::abs(glm::dot(t.rotation(), b->writtenRotation_)) < 1.f - 1e-6f) {
            // Something else moved the object: the body jumps there.
            body.setWorldTransform(pose);
            // Both poses are set so that the move counts as a jump and not as travel. The body
            // keeps its velocity and is woken, because it may have been asleep where it stood.
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            world_->updateSingleAabb(&body);
            b->writtenPosition_ = t.position();
            b->writtenRotation_ = t.rotation();
        }
        // Taken before Bullet resolves contacts. After the step a falling body that has landed
        // would already show its bounced or stopped speed, and relativeVelocity would lose the
        // impact.
        b->stepStartVelocity_ = toGlm(body.getLinearVelocity());
    }
}

// ---- the step -----------------------------------------------------------------------

void PhysicsWorld::fixedStep() {
    syncAll();
    // With 0 substeps Bullet makes one step of exactly this length and carries no leftover time
    // over, so the poses read below are simulated and not interpolated.
    world_->stepSimulation(Time::fixedDeltaTime(), 0);
    for (auto* b : bodies_) {
        // For a kinematic body the transform is the source of the pose, so nothing is copied back.
        if (b->kinematic_ || !b->body_) continue;
        const btTransform& pose = b->body_->getWorldTransform();
        Transform& t = b->transform();
        t.setPosition(toGlm(pose.getOrigin()));
        t.setRotation(toGlm(pose.getRotation()));
        // Read back from the transform instead of from Bullet, so that any rounding in the
        // transform's own conversions is not taken for an outside move at the next syncAll().
        b->writtenPosition_ = t.position();
        b->writtenRotation_ = t.rotation();
    }
    // Triggers attached below a moving body follow it within the same step.
    for (auto* c : colliders_)
        if (c->object_ && c->isTrigger) placeStandalone(*c);
    // Last, so that callbacks find every transform at its pose after the step.
    dispatchContacts();
}

// Turns a Bullet object into the collider behind it. For a body, childIndex picks the compound's
// child, and a value out of range, such as -1, falls back to the first one. Returns null for an
// object of neither kind and for a body without shapes.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex2() == KindCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex2() == KindBody) {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        if (!rb->compound_ || rb->compound_->getNumChildShapes() == 0) return nullptr;
        if (childIndex < 0 || childIndex >= rb->compound_->getNumChildShapes()) childIndex = 0;
        return static_cast<Collider*>(rb->compound_->getChildShape(childIndex)->getUserPointer());
    }
    return nullptr;
}

bool PhysicsWorld::queryAccepts(const btCollisionObject* o, unsigned mask, bool triggers) const {
    int kind = o->getUserIndex2();
    if (kind != KindCollider && kind != KindBody) return false;
    int layer = o->getUserIndex();
    // The range is checked before the shift, which would be undefined for 32 and above. With
    // DefaultRaycastLayers bit 2 is clear, so an object on layer 2 is turned away here.
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return false;
    if (kind == KindCollider && !triggers && isSensor(o)) return false;
    if (kind == KindBody && isSensor(o)) return false;  // a body without colliders
    return true;
}

// A collider in a body gives the body's speed from before the step, a controller its own velocity.
// Everything else counts as standing still, including scenery that a script moves.
glm::vec3 PhysicsWorld::velocityOf(Collider* c) const {
    if (Rigidbody* rb = c->body_) return rb->stepStartVelocity_;
    if (c->isController()) return static_cast<CharacterController*>(c)->velocity();
    return glm::vec3(0.f);
}

// Reduces Bullet's manifolds to one entry per pair of colliders. Two bodies made of several
// colliders can yield several entries, and points from different manifolds of the same pair are
// collected in one.
void PhysicsWorld::gatherContacts(std::map<Key, Found>& out) {
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; i++) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); j++) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouching) continue;
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->registered_ || !c1->registered_) continue;
            // The lower id becomes a, so a pair has the same key in each step whatever order
            // Bullet holds it in. With ids 7 and 3, a is 3 and b is 7, and swap is true when 7 was
            // body 0.
            bool swap = c1->id_ < c0->id_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            Found& f = out[Key(a->id_, b->id_)];
            // The map lookup above creates an empty entry for a new pair, so a null a marks the
            // first point, when the pair's common data is filled in.
            if (!f.a) {
                f.a = a;
                f.b = b;
                f.refA = a;
                f.refB = b;
                f.trigger = a->isTrigger || b->isTrigger;
                f.velA = velocityOf(a);
                f.velB = velocityOf(b);
            }
            if (f.trigger) continue;
            // The normal points from body 1 toward body 0; seen from a, it points at a.
            glm::vec3 normal = toGlm(pt.m_normalWorldOnB);
            ContactPoint cp;
            // Either way this is the point on b's surface: b is body 1 without a swap and body 0
            // with one.
            cp.point = toGlm(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            cp.normal = swap ? -normal : normal;
            cp.separation = float(pt.getDistance());
            cp.thisCollider = a;
            cp.otherCollider = b;
            f.points.push_back(cp);
        }
    }
}

// Callbacks go only to live, active objects, and to none in a scene being unloaded. unloading_
// stays set until endFrame(), so the removals an unload causes stay silent for that scene's
// objects while others still hear their exits.
bool PhysicsWorld::deliverable(GameObject& go) const {
    if (!go.activeInHierarchy() || go.destroyed()) return false;
    return !(unloading_ && go.scene() == unloading_);
}

// The behaviours of an object that hear of a contact, held by Ref (a callback may destroy
// any of them). The lists are kept for the next delivery, one per depth of callbacks that
// deliver in turn, so a step allocates none.
PhysicsWorld::Targets::Targets(PhysicsWorld& w, GameObject& go) : world(w) {
    if (world.targetLists_.size() <= world.targetDepth_) world.targetLists_.emplace_back();
    // A callback that removes or disables something can start another delivery before this one
    // ends. Each level takes the next list, and the destructor gives it back, so a Targets must
    // not outlive its delivery.
    list_ = &world.targetLists_[world.targetDepth_++];
    list_->clear();
    for (auto& comp : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && !b->destroyed()) list_->push_back(b);
}

PhysicsWorld::Targets::~Targets() {
    list_->clear();
    world.targetDepth_--;
}

// The behaviours are listed before the first call, so one added by a callback is not called this
// time. Any callback may destroy the other collider or deactivate this object, so both are checked
// again before each call, and the remaining behaviours are skipped if either is gone.
void PhysicsWorld::deliverTrigger(Collider* self, Collider* other, void (Behaviour::*hook)(Collider&)) {
    GameObject& go = self->gameObject();
    if (!deliverable(go)) return;
    Ref<Collider> otherRef(other);
    Targets targets(*this, go);
    for (auto& t : *targets.list_) {
        if (!otherRef || !deliverable(go)) return;
        if (t) (t.get()->*hook)(*other);
    }
}

void PhysicsWorld::deliverCollision(Collider* self, Collider* other, const Found& f, bool selfIsA) {
    GameObject& go = self->gameObject();
    if (!deliverable(go)) return;
    Collision col;
    col.gameObject = &other->gameObject();
    col.collider = other;
    col.rigidbody = other->body_;
    // The other side minus this side. If a falls at -5 onto a resting b, a is told +5 and b is
    // told -5.
    col.relativeVelocity = selfIsA ? f.velB - f.velA : f.velA - f.velB;
    // Points are copied because the same Found is delivered to both sides. They are stored as seen
    // from a, so for b the normal is turned round and the two colliders change places.
    for (auto cp : f.points) {
        if (!selfIsA) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
        }
        col.contacts.push_back(cp);
    }
    Ref<Collider> otherRef(other);
    Targets targets(*this, go);
    for (auto& t : *targets.list_) {
        if (!otherRef || !deliverable(go)) return;
        if (t) t->onCollisionEnter(col);
    }
}

void PhysicsWorld::dispatchContacts() {
    std::map<Key, Found> now;
    gatherContacts(now);
    std::vector<const Found*> enters, stays;
    std::vector<Pair> exits;
    // A pair missing from the last step's contacts_ is an enter. A known pair gets a stay only if
    // it is a trigger, so a lasting collision is reported once, when it begins.
    for (auto& [k, f] : now) {
        if (contacts_.count(k)) {
            if (f.trigger) stays.push_back(&f);
        } else {
            enters.push_back(&f);
        }
    }
    for (auto& [k, p] : contacts_)
        if (!now.count(k) && p.trigger) exits.push_back(p);
    // Replaced before any callback runs. A collider removed inside a callback is then looked up
    // among the current pairs, so its exit is queued, and pairs already in the exits list cannot
    // be queued a second time.
    contacts_.clear();
    for (auto& [k, f] : now) contacts_[k] = Pair{f.a, f.b, f.trigger};

    dispatching_ = true;
    // A pair is reported only while both colliders are still in the world: a trigger that
    // hid itself on entry has already sent its exits.
    auto live = [](Collider* c) { return c->registered_; };
    // The Refs are tested before the plain pointers, which may dangle once a callback has
    // destroyed a collider. They are tested again between the two sides, as the first delivery may
    // have destroyed either one.
    for (auto* f : enters) {
        const Ref<Collider>&a = f->refA, &b = f->refB;
        if (!a || !b || !live(f->a) || !live(f->b)) continue;
        if (f->trigger) {
            deliverTrigger(f->a, f->b, &Behaviour::onTriggerEnter);
            if (a && b) deliverTrigger(f->b, f->a, &Behaviour::onTriggerEnter);
        } else {
            deliverCollision(f->a, f->b, *f, true);
            if (a && b) deliverCollision(f->b, f->a, *f, false);
        }
    }
    for (auto* f : stays) {
        const Ref<Collider>&a = f->refA, &b = f->refB;
        if (!a || !b || !live(f->a) || !live(f->b)) continue;
        deliverTrigger(f->a, f->b, &Behaviour::onTriggerStay);
        if (a && b) deliverTrigger(f->b, f->a, &Behaviour::onTriggerStay);
    }
    for (auto& p : exits) {
        if (!p.a || !p.b) continue;
        deliverTrigger(p.a.get(), p.b.get(), &Behaviour::onTriggerExit);
        if (p.a && p.b) deliverTrigger(p.b.get(), p.a.get(), &Behaviour::onTriggerExit);
    }
    dispatching_ = false;
    flushExits();
}

void PhysicsWorld::flushExits() {
    // Loops because an exit callback can remove more colliders and so queue more exits. The queue
    // is moved out first, so new entries do not disturb the list being walked, and dispatching_
    // keeps those removals from calling this function again from inside.
    while (!pendingExits_.empty()) {
        auto list = std::move(pendingExits_);
        pendingExits_.clear();
        dispatching_ = true;
        for (auto& p : list) {
            if (!p.a || !p.b) continue;
            deliverTrigger(p.a.get(), p.b.get(), &Behaviour::onTriggerExit);
            if (p.a && p.b) deliverTrigger(p.b.get(), p.a.get(), &Behaviour::onTriggerExit);
        }
        dispatching_ = false;
    }
}

void PhysicsWorld::sceneUnloading(Scene& scene) {
    unloading_ = &scene;
}
void PhysicsWorld::endFrame() {
    unloading_ = nullptr;
}
// Forgets contacts without sending exits and puts gravity and the trigger setting back to their
// starting values. Registered colliders and bodies are not touched.
void PhysicsWorld::worldReset() {
    unloading_ = nullptr;
    pendingExits_.clear();
    contacts_.clear();
    gravity_ = glm::vec3(0.f, -9.81f, 0.f);
    world_->setGravity(toBt(gravity_));
    queriesHitTriggers = true;
}

// ---- character controller support ---------------------------------------------------

namespace {
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld& pw;
    const btCollisionObject* self;
    int layer;
    btVector3 dir;
    // Normalising needs from and to to differ, which sweep() makes sure of by returning early for
    // very short moves.
    SweepCallback(const PhysicsWorld& w, const btCollisionObject* s, int l, const btVector3& from,
                  const btVector3& to)
        : ClosestConvexResultCallback(from, to), pw(w), self(s), layer(l), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Skips the controller's own object, which sits where the sweep begins, and triggers,
        // which block nothing.
        if (o == self || isSensor(o)) return false;
        int k = o->getUserIndex2();
        if (k != KindCollider && k != KindBody) return false;
        int l = o->getUserIndex();
        return !(l >= 0 && l < 32 && layer >= 0 && layer < 32 &&
                 !ProjectSettings::get().layersCollide(layer, l));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The normal is brought into world space to compare it with the direction of travel.
        // Moving along +x, a floor with normal (0, 1, 0) gives 0 and is ignored, while a wall with
        // normal (-1, 0, 0) gives -1 and is kept. Returning the current fraction leaves the best
        // hit so far unchanged.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are moving away from (touching at the start) do not stop us.
        if (n.dot(dir) > -1e-4) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    int layer;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    PenetrationCallback(const btCollisionObject* s, int l) : self(s), layer(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self || isSensor(o)) return false;
        int k = o->getUserIndex2();
        if (k != KindCollider && k != KindBody) return false;
        int l = o->getUserIndex();
        return !(l >= 0 && l < 32 && layer >= 0 && layer < 32 &&
                 !ProjectSettings::get().layersCollide(layer, l));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        btScalar d = cp.getDistance();
        // Overlap is a negative distance, and deepest starts at 0, so separated points are ignored
        // and only a deeper overlap replaces the one held.
        if (d >= deepest) return 0;
        deepest = d;
        // normalWorldOnB points from the other toward us when we are object A.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // d is negative here, so this points out of the other collider. An overlap of 0.02 with a
        // floor, d = -0.02 and normal (0, 1, 0), gives a push of (0, 0.02, 0).
        push = n * -d;
        return 0;
    }
};
}  // namespace

// Moves the shape, unrotated, from one point to the other and reports the first blocking hit.
// hit.distance is in world units along the way: a fraction of 0.25 on a move of 2 gives 0.5.
bool PhysicsWorld::sweep(const CharacterController& cc, btConvexShape& shape, const glm::vec3& from,
                         const glm::vec3& to, SweepHit& hit) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    if (len < 1e-6f) return false;
    btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
    SweepCallback cb(*this, cc.object_.get(), cc.gameObject().layer(), toBt(from), toBt(to));
    world_->convexSweepTest(&shape, a, b, cb, 0.f);
    if (!cb.hasHit()) return false;
    hit.distance = float(cb.m_closestHitFraction) * len;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.collider = colliderOf(cb.m_hitCollisionObject, -1);
    return true;
}

// Finds how far a controller standing at the given place must be shifted to stop overlapping. Each
// of up to four rounds tests the shifted place again and undoes only the deepest overlap, as
// leaving one wall can push into another. The object's pose is restored, so the caller has to
// apply the returned offset.
glm::vec3 PhysicsWorld::recover(CharacterController& cc, const glm::vec3& at) {
    if (!cc.object_) return glm::vec3(0.f);
    glm::vec3 total(0.f);
    btCollisionObject& o = *cc.object_;
    btTransform saved = o.getWorldTransform();
    for (int i = 0; i < 4; i++) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at + total)));
        PenetrationCallback cb(&o, cc.gameObject().layer());
        world_->contactTest(&o, cb);
        if (cb.deepest > -1e-4f) break;
        // The extra thousandth moves slightly past the surface, so the next round does not find
        // the same contact again.
        total += toGlm(cb.push) * 1.001f;
    }
    o.setWorldTransform(saved);
    return total;
}

// ---- queries ------------------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& pw;
    unsigned mask;
    bool triggers;
    bool all;
    struct Hit {
        float fraction;
        btVector3 normal;
        const btCollisionObject* object;
        int child;
    };
    std::vector<Hit> hits;
    RayCallback(const PhysicsWorld& w, unsigned m, bool t, bool a) : pw(w), mask(m), triggers(t), all(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return pw.queryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a body built of convex shapes, Bullet passes the index of the compound's child here,
        // which colliderOf() later uses to find the collider that was hit.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({float(r.m_hitFraction), n, r.m_collisionObject, child});
        m_collisionObject = r.m_collisionObject;
        // Looking for the nearest only, each hit shortens the ray so that Bullet can skip what
        // lies beyond. Looking for all, the fraction stays at its start value and nothing is cut
        // off.
        if (!all) m_closestHitFraction = r.m_hitFraction;
        return all ? m_closestHitFraction : r.m_hitFraction;
    }
};

RaycastHit makeHit(const PhysicsWorld& pw, const Ray& ray, float len, const RayCallback::Hit& h) {
    RaycastHit hit;
    // The fraction is of the capped length, and castRay() has made the direction a unit vector.
    // With len 50, a fraction of 0.2 is a hit 10 units away.
    hit.distance = h.fraction * len;
    hit.point = ray.origin + ray.direction * hit.distance;
    hit.normal = glm::normalize(toGlm(h.normal));
    hit.collider = pw.colliderOf(h.object, h.object->getUserIndex2() == KindBody ? h.child : -1);
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    hit.gameObject = hit.collider ? &hit.collider->gameObject() : nullptr;
    return hit;
}

std::vector<RaycastHit> castRay(const Ray& rayIn, float maxDistance, unsigned mask, QueryTriggers qt,
                                bool all) {
    auto& pw = PhysicsWorld::get();
    pw.flush();
    float dl = glm::length(rayIn.direction);
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (dl < 1e-9f || !(maxDistance > 0)) return {};
    Ray ray{rayIn.origin, rayIn.direction / dl};
    float len = std::min(maxDistance, kLongestQuery);
    btVector3 from = toBt(ray.origin), to = toBt(ray.at(len));
    RayCallback cb(pw, mask, pw.resolveTriggers(qt), all);
    pw.dynamics().rayTest(from, to, cb);
    std::vector<RaycastHit> out;
    for (auto& h : cb.hits) {
        RaycastHit hit = makeHit(pw, ray, len, h);
        if (hit.collider) out.push_back(hit);
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    // Even a search for the nearest can gather several hits, each closer than the one before, so
    // they are sorted first and only the front one is kept.
    if (!all && out.size() > 1) out.resize(1);
    return out;
}
}  // namespace

Transform* RaycastHit::transform() const {
    return gameObject ? &gameObject->transform() : nullptr;
}

namespace Physics {

glm::vec3 gravity() {
    return PhysicsWorld::get().gravity();
}
void setGravity(const glm::vec3& g) {
    PhysicsWorld::get().setGravity(g);
}
bool queriesHitTriggers() {
    return PhysicsWorld::get().queriesHitTriggers;
}
void setQueriesHitTriggers(bool on) {
    PhysicsWorld::get().queriesHitTriggers = on;
}
void syncTransforms() {
    PhysicsWorld::get().syncAll();
}

bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask, QueryTriggers triggers) {
    auto hits = castRay(ray, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool raycast(const Ray& ray, float maxDistance, unsigned layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(ray, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, unsigned layerMask,
                                   QueryTriggers triggers) {
    return castRay(ray, maxDistance, layerMask, triggers, true);
}

bool sphereCast(const Ray& rayIn, float radius, RaycastHit& hit, float maxDistance, unsigned layerMask,
                QueryTriggers qt) {
    auto& pw = PhysicsWorld::get();
    pw.flush();
    float dl = glm::length(rayIn.direction);
    // A zero direction, or a distance or radius that is not positive, is reported as no hit.
    if (dl < 1e-9f || !(maxDistance > 0) || !(radius > 0)) return false;
    Ray ray{rayIn.origin, rayIn.direction / dl};
    float len = std::min(maxDistance, kLongestQuery);
    struct Cb : btCollisionWorld::ClosestConvexResultCallback {
        const PhysicsWorld& pw;
        unsigned mask;
        bool triggers;
        int child = -1;
        Cb(const PhysicsWorld& w, unsigned m, bool t, const btVector3& a, const btVector3& b)
            : ClosestConvexResultCallback(a, b), pw(w), mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return pw.queryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
            // Bullet hands over hits that beat the closest one so far, so the last child stored
            // belongs to the hit that the base class ends up keeping.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, world);
        }
    };
    btVector3 from = toBt(ray.origin), to = toBt(ray.at(len));
    Cb cb(pw, layerMask, pw.resolveTriggers(qt), from, to);
    btSphereShape sphere(radius);
    pw.dynamics().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
    if (!cb.hasHit()) return false;
    const btCollisionObject* o = cb.m_hitCollisionObject;
    hit = RaycastHit{};
    hit.distance = float(cb.m_closestHitFraction) * len;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.collider = pw.colliderOf(o, o->getUserIndex2() == KindBody ? cb.child : -1);
    if (!hit.collider) return false;
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.gameObject = &hit.collider->gameObject();
    return true;
}

std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, unsigned layerMask,
                                     QueryTriggers qt) {
    auto& pw = PhysicsWorld::get();
    pw.flush();
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world, so there is nothing to remove and other
    // queries cannot find it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld& pw;
        const btCollisionObject* probe;
        unsigned mask;
        bool triggers;
        std::vector<Collider*>& out;
        Cb(const PhysicsWorld& w, const btCollisionObject* p, unsigned m, bool t, std::vector<Collider*>& o)
            : pw(w), probe(p), mask(m), triggers(t), out(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return pw.queryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Uses the same tolerance as contacts do, so a collider up to 0.005 away from the
            // sphere still counts as touching.
            if (cp.getDistance() > kTouching) return 0;
            // Bullet may pass the probe on either side, so the other collider is found by
            // comparing objects. Its index gives the compound's child when it belongs to a body.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            Collider* c = pw.colliderOf(other->getCollisionObject(), other->m_index);
            // A collider can produce several contact points, for example many triangles of one
            // mesh, and must be listed only once.
            if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return 0;
        }
    };
    Cb cb(pw, &probe, layerMask, pw.resolveTriggers(qt), out);
    pw.dynamics().contactTest(&probe, cb);
    return out;
}

}  // namespace Physics
}  // namespace engine
