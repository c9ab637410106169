// The walking capsule: slopes, walls, ledges, falls and landings.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Controller = PhysicsTest;

constexpr float kDt = 0.02f;

// Walks for `frames` frames at `speed` (units per second) with gravity, as a soldier's
// frame step does; returns the flags of the last move.
unsigned walk(CharacterController* cc, glm::vec3 speed, int frames, float gravity = -9.81f) {
    float fall = 0;
    unsigned flags = 0;
    for (int i = 0; i < frames; i++) {
        fall = cc->isGrounded() ? -1.f : fall + gravity * kDt;
        flags = cc->move(glm::vec3(speed.x, fall, speed.z) * kDt);
        World::get().step(1, kDt);
    }
    return flags;
}

float feet(CharacterController* cc) {
    return cc->transform().position().y;
}

TEST_F(Controller, WalksUpAGentleSlope) {
    auto* t = slope(20.f);
    auto* cc = walker({-10, t->sampleHeight({-10, 0, 0}) + 0.1f, 0});
    walk(cc, {3, 0, 0}, 150);  // 9 m uphill
    glm::vec3 p = cc->transform().position();
    EXPECT_GT(p.x, -1.5f);  // kept most of its speed
    EXPECT_NEAR(p.y, t->sampleHeight(p), 0.25f);
    EXPECT_GE(p.y, t->sampleHeight(p) - 0.02f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Controller, StopsAtAWallAndSlidesAlongIt) {
    ground();
    box("Wall", {3, 1.5f, 0}, {1, 3, 20});  // its face at x = 2.5
    auto* cc = walker({0, 0, 0});
    unsigned flags = walk(cc, {3, 0, 3}, 100);
    glm::vec3 p = cc->transform().position();
    EXPECT_LE(p.x, 2.0f + 1e-3f);  // radius 0.5 from the face, never inside
    EXPECT_GT(p.x, 1.85f);         // but right up against it
    EXPECT_GT(p.z, 5.5f);          // slid on along the wall
    EXPECT_TRUE(flags & CollisionSides);
    EXPECT_TRUE(flags & CollisionBelow);
    EXPECT_NEAR(p.y, 0.f, 0.08f);
}

struct LedgeCase {
    const char* name;
    float height;
    bool climbs;
};

TEST_F(Controller, StepsLedgesUpToItsStepOffset) {
    const LedgeCase cases[] = {{"low kerb", 0.2f, true}, {"too high", 0.6f, false}};
    for (auto& c : cases) {
        World::get().reset();
        ground();
        box("Ledge", {5, c.height / 2, 0}, {6, c.height, 6});  // its face at x = 2
        auto* cc = walker({0, 0, 0});
        walk(cc, {2, 0, 0}, 100);
        glm::vec3 p = cc->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 3.f) << c.name;
            EXPECT_NEAR(p.y, c.height, 0.08f) << c.name;
        } else {
            EXPECT_LT(p.x, 1.5f + 1e-3f) << c.name;
            EXPECT_NEAR(p.y, 0.f, 0.08f) << c.name;
        }
        EXPECT_TRUE(cc->isGrounded()) << c.name;
    }
}

TEST_F(Controller, FallsAndLandsOnTerrainWithoutSinking) {
    auto* t = slope(10.f);
    float groundY = t->sampleHeight({3, 0, 2});
    auto* cc = walker({3, groundY + 30, 2});
    // Fall as a wandering soldier falls: 90 units/s² times its speed of 3.
    bool landed = false;
    float fall = 0;
    for (int i = 0; i < 200; i++) {
        unsigned flags = cc->move(glm::vec3(0, fall * 3 * kDt, 0));
        if (!cc->isGrounded()) fall -= 90 * kDt;
        landed |= (flags & CollisionBelow) != 0;
        ASSERT_GE(feet(cc), groundY - 0.05f) << "sank at frame " << i;
        step();
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(feet(cc), groundY, 0.25f);
    glm::vec3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 3.f, 0.3f);  // a 10° slope holds it
    EXPECT_NEAR(p.z, 2.f, 0.05f);
}

TEST_F(Controller, StandsStillOnAWalkableSlopeAndSlidesOffASteepOne) {
    auto* gentle = slope(30.f);
    auto* cc = walker({0, gentle->sampleHeight({0, 0, 0}) + 0.05f, 0});
    walk(cc, {0, 0, 0}, 20);
    glm::vec3 settled = cc->transform().position();
    walk(cc, {0, 0, 0}, 150);
    EXPECT_LT(glm::distance(cc->transform().position(), settled), 1e-3f);  // no creeping
    EXPECT_TRUE(cc->isGrounded());

    World::get().reset();
    auto* steep = slope(60.f);
    cc = walker({0, steep->sampleHeight({0, 0, 0}) + 0.05f, 0});
    walk(cc, {0, 0, 0}, 100);
    glm::vec3 p = cc->transform().position();
    EXPECT_LT(p.x, -1.f);  // slid downhill
    EXPECT_GE(p.y, steep->sampleHeight(p) - 0.05f);
}

TEST_F(Controller, ClimbsWalkableSlopesButNotSteepOnes) {
    auto* steep = slope(60.f);
    auto* cc = walker({-5, steep->sampleHeight({-5, 0, 0}) + 0.05f, 0});
    float startY = feet(cc);
    walk(cc, {3, 0, 0}, 100);
    EXPECT_LT(feet(cc), startY + 0.6f);  // at most a step's worth of progress up a cliff
}

TEST_F(Controller, RecoversWhenPlacedInsideScenery) {
    ground();
    box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* cc = walker({0.3f, 0, 0});  // half inside the crate
    walk(cc, {0, 0, 0}, 10);
    glm::vec3 p = cc->transform().position();
    // Pushed out sideways or onto the top, never left overlapping.
    bool beside = p.x >= 0.5f + 0.5f - 0.02f;
    bool onTop = p.y >= 1.f - 0.02f;
    EXPECT_TRUE(beside || onTop) << p.x << " " << p.y;
}

TEST_F(Controller, IgnoresTriggersForBlockingAndReportsVelocity) {
    ground();
    box("Volume", {2, 1, 0}, {1, 2, 4}, true);
    auto* cc = walker({0, 0, 0});
    walk(cc, {2, 0, 0}, 100);
    EXPECT_GT(cc->transform().position().x, 3.5f);
    EXPECT_NEAR(cc->velocity().x, 2.f, 0.05f);
    EXPECT_TRUE(cc->simpleMove({0, 0, 1}));
    EXPECT_NEAR(cc->velocity().z, 1.f, 0.05f);
}

}  // namespace
}  // namespace physics_test
