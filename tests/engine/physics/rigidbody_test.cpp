// Rigid bodies: gravity, kinematic switching, forces and torque.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, KinematicBodySwitchedToDynamicFallsOntoTerrainAndRests) {
    // The slope helper puts the terrain's corner at -32 on x and z. Setting a position replaces
    // all three values, so those two are repeated to keep it centred under the box.
    slope(0.f)->transform().setPosition({-32, 2, -32});  // flat ground at y = 2
    auto* chute = box("Parachute", {0, 10, 0}, {1, 1, 1});
    auto* rb = chute->addComponent<Rigidbody>();
    rb->setKinematic(true);
    step(20);
    EXPECT_FLOAT_EQ(chute->transform().position().y, 10.f);  // held where its transform is
    chute->transform().setPosition({1, 9, 0});               // and follows it
    step();
    EXPECT_NEAR(rb->position().x, 1.f, 1e-4f);

    // From y = 9 the box's underside has 6.5 units to fall, and 200 steps give it 4 seconds to
    // land and settle.
    rb->setKinematic(false);
    step(200);
    glm::vec3 p = chute->transform().position();
    EXPECT_NEAR(p.y, 2.5f, 0.05f);  // half its height above the ground
    EXPECT_NEAR(p.x, 1.f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    step(100);
    EXPECT_NEAR(chute->transform().position().y, 2.5f, 0.05f);  // stays, never sinks
}

// The modes differ in whether mass and step time enter the result. A mass of 2 keeps Force and
// Acceleration apart, as the same 10 gives 0.1 and 0.2.
struct ForceCase {
    ForceMode mode;
    glm::vec3 applied;
    glm::vec3 velocityAfterOneStep;  // mass 2, no gravity
};

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
    const ForceCase cases[] = {
        {ForceMode::Force, {10, 0, 0}, {0.1f, 0, 0}},         // 10 N / 2 kg × 0.02 s
        {ForceMode::Acceleration, {10, 0, 0}, {0.2f, 0, 0}},  // 10 m/s² × 0.02 s
        {ForceMode::Impulse, {0, 0, 4}, {0, 0, 2}},           // 4 N·s / 2 kg
        {ForceMode::VelocityChange, {0, 3, 0}, {0, 3, 0}},
    };
    for (auto& c : cases) {
        World::get().reset();
        auto* go = GameObject::create("Case");
        go->addComponent<SphereCollider>();
        auto* rb = go->addComponent<Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        rb->addForce(c.applied, c.mode);
        step();
        glm::vec3 v = rb->velocity();
        EXPECT_NEAR(glm::distance(v, c.velocityAfterOneStep), 0.f, 1e-3f) << int(c.mode);
        step(50);  // a force lasts one step only: the speed then holds
        EXPECT_NEAR(glm::distance(rb->velocity(), v), 0.f, 1e-3f) << int(c.mode);
        // The body has moved for 51 steps, 1.02 s in all: Acceleration gives 0.2 × 1.02 = 0.204.
        // The cases pushed along y or z must stay at x = 0.
        EXPECT_NEAR(go->transform().position().x, v.x * 1.02f, 0.01f) << int(c.mode);
    }
}

TEST_F(Bodies, TorqueSpinsAndForceMovesASpentCase) {
    auto* shell = GameObject::create("Shell");
    auto* cap = shell->addComponent<CapsuleCollider>();
    cap->radius = 0.05f;
    cap->height = 0.3f;
    cap->direction = 2;
    auto* rb = shell->addComponent<Rigidbody>();
    rb->mass = 0.1f;
    rb->useGravity = false;
    // As a force, 2 N on 0.1 kg for one step gives 2 / 0.1 × 0.02 = 0.4 units/s, and 11 steps at
    // that speed cover about 0.09, which clears the limits below.
    rb->addForce(glm::vec3(2, 0, 0));
    rb->addTorque(glm::vec3(0, 10, 0));
    step();
    EXPECT_GT(rb->velocity().x, 0.1f);
    EXPECT_GT(rb->angularVelocity().y, 1.f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.f, 1e-3f);
    glm::vec3 forwardBefore = shell->transform().forward();
    step(10);
    // A dot product of 0.99 is a turn of about 8°; even at 1 radian per second, 10 steps turn it
    // about 11°.
    EXPECT_LT(glm::dot(forwardBefore, shell->transform().forward()), 0.99f);  // turned about y
    EXPECT_GT(shell->transform().position().x, 0.05f);
}

TEST_F(Bodies, DragSlowsAndTeleportsAreFollowed) {
    auto* go = GameObject::create("Ball");
    go->addComponent<SphereCollider>();
    auto* rb = go->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 1.f;
    rb->setVelocity({10, 0, 0});
    step(50);  // one second: v / (1 + 0.02)^50
    // This comes to about 3.72. Multiplying by 0.98 each step instead would give about 3.64,
    // outside the tolerance, so the test pins down the form of the drag.
    EXPECT_NEAR(rb->velocity().x, 10.f / std::pow(1.02f, 50.f), 0.05f);

    // Gravity is off and the velocity is along x alone, so y must stay exactly where the transform
    // was put; x is left unchecked because the ball is still moving.
    go->transform().setPosition({0, 50, 0});
    step();
    EXPECT_NEAR(go->transform().position().y, 50.f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 50.f, 1e-3f);
}

TEST_F(Bodies, ABodyAtRestFallsAsleepAndWakesWhenPushed) {
    ground();
    auto* go = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = go->addComponent<Rigidbody>();
    step(200);
    EXPECT_TRUE(rb->isSleeping());
    rb->addForce({0, 0, 5}, ForceMode::VelocityChange);
    // The push must wake the body at once, before any step has run.
    EXPECT_FALSE(rb->isSleeping());
    step(5);
    // Without friction 5 steps at 5 units/s would cover 0.5, so 0.1 leaves room for the ground to
    // slow the crate.
    EXPECT_GT(go->transform().position().z, 0.1f);
}

TEST_F(Bodies, NothingMovesWhileTheGameIsFrozen) {
    auto* go = box("Crate", {0, 5, 0}, {1, 1, 1});
    go->addComponent<Rigidbody>();
    Time::setTimeScale(0);
    World::get().step(30, 1.0 / 60);
    EXPECT_FLOAT_EQ(go->transform().position().y, 5.f);
    // The fall that follows shows that the crate was free to move all along and only the time
    // scale held it.
    Time::setTimeScale(1);
    step(5);
    EXPECT_LT(go->transform().position().y, 5.f);
}

}  // namespace
}  // namespace physics_test
