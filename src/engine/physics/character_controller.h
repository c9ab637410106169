#pragma once
// The capsule that walks: soldiers and the player move by asking it to move, and it
// collides and slides instead of passing through the world. It climbs ledges up to
// stepOffset, walks slopes up to slopeLimit and slides down steeper ones, stands still on
// walkable slopes, and is seen by trigger volumes like any other collider. It blocks
// nothing itself but is solid for rigid bodies.
#include "engine/physics/collider.h"

namespace engine {

enum CollisionFlags : unsigned {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

class CharacterController : public Collider {
public:
    float height = 2.f;
    float radius = 0.5f;
    glm::vec3 center{0.f};
    float slopeLimit = 45.f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by delta (world units), colliding and sliding. Returns where it touched.
    CollisionFlags move(const glm::vec3& delta);
    // Walks at speed (units per second, y ignored) for this frame, falling under gravity.
    // Returns isGrounded().
    bool simpleMove(const glm::vec3& speed);

    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return CollisionFlags(flags_); }
    glm::vec3 velocity() const { return velocity_; }

    static void describe(Describe<CharacterController>& d);

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeOffset(const glm::vec3& scale) const override { return center * scale; }
    ShapeKey shapeKey() const override;
    bool followsRotation() const override { return false; }
    bool isController() const override { return true; }

private:
    unsigned flags_ = CollisionNone;
    glm::vec3 velocity_{0.f};
    float fallSpeed_ = 0.f;
    bool onWalkable_ = false;
    glm::vec3 lastEnd_{1e30f};  // the last move ended on ground we may step up from
};

}  // namespace engine
