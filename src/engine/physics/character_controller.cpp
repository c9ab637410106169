#include "engine/physics/character_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-5f;

struct Dims {
    float radius, height;
};
Dims dims(const CharacterController& cc, const glm::vec3& scaleIn) {
    glm::vec3 s = glm::abs(scaleIn);
    float r = std::max(cc.radius * std::max(s.x, s.z), 1e-3f);
    float h = std::max(cc.height * s.y, 2 * r);
    return {r, h};
}
}  // namespace

std::unique_ptr<btCollisionShape> CharacterController::buildShape(const glm::vec3& scale) {
    Dims d = dims(*this, scale);
    return std::make_unique<btCapsuleShape>(d.radius, d.height - 2 * d.radius);
}

Collider::ShapeKey CharacterController::shapeKey() const {
    return {center.x, center.y, center.z, radius, height};
}

CollisionFlags CharacterController::move(const glm::vec3& delta) {
    if (!isActiveAndEnabled()) {
        log::error("CharacterController on ", gameObject().path(), ": move called while it is inactive");
        return CollisionNone;
    }
    auto& pw = PhysicsWorld::get();
    pw.flush();
    if (!shape_ || !object_) return CollisionNone;
    if (glm::length(delta) < minMoveDistance) {
        velocity_ = glm::vec3(0.f);
        return CollisionFlags(flags_);
    }

    // The skin is the gap we keep to everything we stop against, so that resting on the
    // ground never counts as sinking into it.
    Dims d = dims(*this, transform().lossyScale());
    float skin = std::clamp(skinWidth, 0.001f, d.radius * 0.5f);
    btCapsuleShape sweepShape(d.radius, d.height - 2 * d.radius);

    const glm::vec3 up(0, 1, 0);
    const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f)));
    const glm::vec3 start = shapePosition();
    const float startFeet = start.y - d.height * 0.5f;
    // Only a controller put somewhere new can start a move inside scenery: every move ends
    // clear of everything (the recovery below), and bodies pushed into it meanwhile are
    // resolved at the end of this move.
    glm::vec3 pos = start;
    if (glm::distance(start, lastEnd_) > 1e-5f) pos += pw.recover(*this, start);
    // Steps are climbed only from walkable ground: a cliff face is not a staircase.
    bool wasGrounded = isGrounded() && onWalkable_;
    bool walkable = false;
    unsigned flags = CollisionNone;

    // Landing on the rim of a ledge gives a slanted contact even though the top is flat:
    // look just inside the rim for the surface we would stand on.
    auto onWalkableEdge = [&](const SweepHit& hit) {
        glm::vec3 inward(-hit.normal.x, 0, -hit.normal.z);
        if (glm::length(inward) < kTiny || hit.normal.y <= 0.01f) return false;
        inward = glm::normalize(inward) * 0.02f;
        Ray probe{hit.point + inward + up * 0.05f, -up};
        for (auto& h : Physics::raycastAll(probe, 0.1f, Physics::AllLayers, QueryTriggers::Ignore))
            if (h.collider != this)
                return h.normal.y >= cosLimit && h.point.y <= startFeet + stepOffset + skin;
        return false;
    };

    // Moves along `motion` until something blocks it; returns the hit, if any.
    auto advance = [&](const glm::vec3& motion, float probe, SweepHit& hit) -> bool {
        float len = glm::length(motion);
        if (len < kTiny) return false;
        glm::vec3 dir = motion / len;
        if (!pw.sweep(*this, sweepShape, pos, pos + dir * (len + probe), hit)) {
            pos += motion;
            return false;
        }
        float go = std::clamp(hit.distance - skin, 0.f, len);
        pos += dir * go;
        hit.distance = go;
        return hit.distance < len || probe > 0;
    };

    glm::vec3 horizontal(delta.x, 0, delta.z);
    float vertical = delta.y;

    // 1. Up: lift by the step height (to climb a ledge) plus any upward motion.
    float stepUp = (wasGrounded && glm::length(horizontal) > kTiny) ? std::max(stepOffset, 0.f) : 0.f;
    float wantUp = stepUp + std::max(vertical, 0.f);
    float climbed = 0;
    if (wantUp > kTiny) {
        glm::vec3 before = pos;
        SweepHit hit;
        if (advance(up * wantUp, 0, hit) && vertical > 0) flags |= CollisionAbove;
        climbed = pos.y - before.y;
    }

    // 2. Across: slide along what blocks the way. Walkable slopes are climbed along their
    // surface; anything steeper is a wall, which only takes away the motion into it.
    glm::vec3 rest = horizontal;
    for (int i = 0; i < kSlideIterations && glm::length(rest) > kTiny; i++) {
        SweepHit hit;
        float len = glm::length(rest);
        glm::vec3 before = pos;
        if (!advance(rest, 0, hit)) break;
        float moved = glm::length(pos - before);
        rest = rest / len * std::max(len - moved, 0.f);
        glm::vec3 n = hit.normal;
        if (n.y >= cosLimit && n.y > 0) {
            rest -= n * glm::dot(rest, n);
        } else {
            if (n.y < -0.5f)
                flags |= CollisionAbove;
            else
                flags |= CollisionSides;
            glm::vec3 nh(n.x, 0, n.z);
            if (glm::length(nh) > kTiny) {
                nh = glm::normalize(nh);
                rest -= nh * glm::dot(rest, nh);
            }
            rest.y = std::min(rest.y, 0.f);  // a wall never lifts us
        }
    }

    // 3. Down: put back the step height and apply the downward motion. We stand on
    // walkable ground where we meet it (no creeping down a slope we can stand on) and
    // slide down anything steeper.
    float wantDown = std::max(climbed - std::max(vertical, 0.f), 0.f) + std::max(-vertical, 0.f);
    if (wantDown > kTiny) {
        glm::vec3 motion = -up * wantDown;
        float probe = skin;  // finds ground we already rest on, a skin's width below
        for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; i++) {
            SweepHit hit;
            float len = glm::length(motion);
            glm::vec3 before = pos;
            if (!advance(motion, probe, hit)) break;
            probe = 0;
            float moved = glm::length(pos - before);
            glm::vec3 n = hit.normal;
            if (n.y >= cosLimit || onWalkableEdge(hit)) {
                flags |= CollisionBelow;
                walkable = true;
                break;
            }
            if (n.y > 0.01f)
                flags |= CollisionBelow;
            else
                flags |= CollisionSides;
            glm::vec3 remaining = motion / len * std::max(len - moved, 0.f);
            motion = remaining - n * glm::dot(remaining, n);
            if (glm::dot(motion, remaining) <= 0) break;
        }
    }

    pos += pw.recover(*this, pos);
    glm::vec3 moved = pos - start;
    transform().setPosition(transform().position() + moved);
    pw.placeStandalone(*this);
    lastEnd_ = shapePosition();
    float dt = Time::deltaTime();
    velocity_ = dt > 0 ? moved / dt : glm::vec3(0.f);
    flags_ = flags;
    onWalkable_ = walkable;
    return CollisionFlags(flags);
}

bool CharacterController::simpleMove(const glm::vec3& speed) {
    float dt = Time::deltaTime();
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += PhysicsWorld::get().gravity().y * dt;
    move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

void CharacterController::describe(Describe<CharacterController>& d) {
    d.base<Collider>()
        .field("height", &CharacterController::height)
        .field("radius", &CharacterController::radius)
        .field("center", &CharacterController::center)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance)
        .method("isGrounded", &CharacterController::isGrounded)
        .method("simpleMove", &CharacterController::simpleMove);
}
ENGINE_REGISTER(CharacterController)

}  // namespace engine
