// The wandering character: frame-counted decisions, run and idle, the turn, the fall, and
// at most one ground ray a frame. Every test runs at a fixed 60 frames a second.
#include "enemies/enemy.h"

#include "engine/anim/animation.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "mission/mission_fixture.h"

namespace missiontest {
namespace {

using engine::GameObject;
using game::Enemy;

// A wandering Enemy is put into the test world and stepped frame by frame, with its public fields
// read before and after to show what one frame did. One test lets it decide for itself; the
// movement tests first call hold(), which pins state and target so that a new decision cannot
// disturb the measurement. Expected distances and speeds are worked out from this frame length, so
// it must match the length of a step().
constexpr float Dt = 1.f / 60.f;

class EnemyTest : public MissionTest {
protected:
    void floor() {
        auto* g = GameObject::create("Ground");
        // One unit thick and centred half a unit down, so its top is at y 0. It reaches 500 units
        // each way, well past the farthest target at 200.
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<engine::BoxCollider>()->size = {1000, 1, 1000};
    }
    Enemy* wanderer(glm::vec3 at) {
        auto* go = GameObject::create("Wanderer");
        // Kept inactive until the controller and clips are attached, so Enemy starts with both in
        // place.
        go->setActive(false);
        go->transform().setPosition(at);
        auto* cc = go->addComponent<engine::CharacterController>();
        cc->height = 1.8f;
        cc->radius = 0.4f;
        cc->center = {0, 0.9f, 0};
        auto* anim = go->addComponent<engine::Animation>();
        for (const char* name : {"Run", "Idle"}) {
            engine::AnimationClip clip(name, engine::WrapMode::Loop);
            clip.setLength(1.f);  // no keys: the clip only has to be there and play
            anim->addClip(std::move(clip));
        }
        auto* e = go->addComponent<Enemy>();
        go->setActive(true);
        return e;
    }
    // Keeps the current decision for a long while.
    void hold(Enemy* e, int state, glm::vec3 target) {
        // State 0 runs and 1 idles. The timer loses one a frame, so 100000 outlasts the few
        // hundred frames these tests run.
        e->state = state;
        e->targetPosition = target;
        e->timethink = 100000;
    }
    // Drops the height, so falling and settling on the ground stay out of horizontal comparisons.
    glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }
};

TEST_F(EnemyTest, DecisionsAreCountedInFramesAndDrawnFromTheWholeMap) {
    floor();
    Enemy* e = wanderer({50, 0, 50});
    int decisions = 0, lastDecisionFrame = -1, expectedGap = -1;
    bool sawRun = false, sawIdle = false;
    // Far outside the map, so the first target cannot equal it.
    glm::vec3 lastTarget(1e9f);
    for (int frame = 0; frame < 4000; frame++) {
        // Read before the step because it tells which kind of frame follows: at 1 or more the
        // timer only counts down, at 0 a decision is made and the timer drawn anew.
        int before = e->timethink;
        // The target takes the height from before the frame's own movement.
        float yBefore = e->transform().position().y;
        step();
        if (before >= 1) {
            ASSERT_EQ(e->timethink, before - 1) << "one frame off the timer each frame";
            continue;
        }
        // A decision: the first frame makes one at once.
        if (decisions == 0)
            EXPECT_EQ(frame, 0);
        else
            EXPECT_EQ(frame - lastDecisionFrame, expectedGap);
        decisions++;
        lastDecisionFrame = frame;
        // A timer of 100 needs 100 frames to reach 0, and the decision falls on the frame after
        // that, so the gap is 101.
        expectedGap = e->timethink + 1;
        EXPECT_GE(e->timethink, 100);
        EXPECT_LE(e->timethink, 499);
        glm::vec3 t = e->targetPosition;
        // Targets lie on whole coordinates from -200 to 199, both ends included: 400 values on
        // each axis.
        EXPECT_EQ(t.x, std::floor(t.x));
        EXPECT_EQ(t.z, std::floor(t.z));
        EXPECT_TRUE(t.x >= -200 && t.x <= 199 && t.z >= -200 && t.z <= 199) << t.x << ", " << t.z;
        EXPECT_NEAR(t.y, yBefore, 1e-4f) << "the target lies level with the character";
        EXPECT_NE(t, lastTarget);
        lastTarget = t;
        ASSERT_TRUE(e->state == 0 || e->state == 1);
        (e->state == 0 ? sawRun : sawIdle) = true;
    }
    // The longest gap is 499 + 1 = 500 frames, so even the slowest run decides at frames 0, 500
    // and so on up to 3500, which makes eight.
    EXPECT_GE(decisions, 8);
    EXPECT_TRUE(sawRun && sawIdle);
}

TEST_F(EnemyTest, RunsTowardItsTargetAndStandsStillWhenIdle) {
    floor();
    Enemy* e = wanderer({0, 0, 0});
    step(30);  // settle on the ground
    // The target is far off, so the character cannot arrive within the measured second.
    hold(e, 0, {100, 0, 0});
    glm::vec3 from = e->transform().position();
    step(60);
    glm::vec3 moved = flat(e->transform().position() - from);
    // Slip 10 brings the direction to the target within a few frames; then 3 units a second.
    EXPECT_NEAR(moved.x, 3.f, 0.35f);
    EXPECT_NEAR(moved.z, 0.f, 0.05f);
    // Unit length on the ground plane, so Speed alone sets the pace.
    EXPECT_NEAR(glm::length(flat(e->moveDirection)), 1.f, 1e-3f);
    EXPECT_GT(e->transform().forward().x, 0.99f) << "turned toward the target";
    auto* anim = e->gameObject().getComponent<engine::Animation>();
    EXPECT_TRUE(anim->isPlaying("Run"));

    // A target at right angles to the last heading, so the check on forward shows a real turn made
    // while standing.
    hold(e, 1, {0, 0, -100});
    from = e->transform().position();
    step(60);
    EXPECT_LT(glm::length(flat(e->transform().position() - from)), 1e-3f)
        << "no horizontal motion while idle";
    // Compared exactly: idling sets the horizontal direction to zero and does not merely let it
    // fade.
    EXPECT_EQ(flat(e->moveDirection), glm::vec3(0.f));
    EXPECT_LT(e->transform().forward().z, -0.99f) << "still turns toward its last target";
    // The extra half second lets the cross-fade finish; until then both clips may count as
    // playing.
    step(30);
    EXPECT_TRUE(anim->isPlaying("Idle"));
    EXPECT_FALSE(anim->isPlaying("Run")) << "the run clip has faded out";
}

TEST_F(EnemyTest, FallsWithGravityMultTimesNinetyScaledBySpeed) {
    struct Case {
        float gravityMult, speed;
    } cases[] = {{1.f, 3.f}, {2.f, 3.f}, {1.f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "GravityMult " << c.gravityMult << ", Speed " << c.speed);
        engine::World::get().reset();
        // No floor is laid, so nothing can stop the fall.
        Enemy* e = wanderer({0, 500, 0});
        e->GravityMult = c.gravityMult;
        e->Speed = c.speed;
        step();
        hold(e, 1, {0, 0, 10});
        // The first frame has already added some fall speed, and the formula below starts from
        // rest.
        e->fallvelocity = 0.f;
        float y0 = e->transform().position().y;
        const int n = 30;
        for (int k = 0; k < n; k++) {
            // A frame moves by the speed it began with and only then adds gravity. From rest,
            // frame 0 therefore moves nothing and leaves -1.5 for frame 1 at GravityMult 1.
            float v = e->fallvelocity;
            float y = e->transform().position().y;
            step();
            EXPECT_NEAR(e->transform().position().y - y, v * c.speed * Dt, 1e-3f) << "frame " << k;
            EXPECT_NEAR(e->fallvelocity, v - c.gravityMult * 90.f * Dt, 1e-4f);
        }
        // y = -a t² / 2 on frame steps, with a = GravityMult × 90 × Speed (270 for the defaults).
        float a = c.gravityMult * 90.f * c.speed;
        // The frames' speeds sum as 0 + 1 + ... + 29 = 435, hence n(n - 1) / 2 and not n² / 2.
        // With the defaults that is 270 / 3600 × 435 = 32.625 units down.
        EXPECT_NEAR(e->transform().position().y - y0, -a * Dt * Dt * n * (n - 1) / 2.f, 0.05f);
    }
}

TEST_F(EnemyTest, CastsAtMostOneGroundRayAFrameAndNoneWhileStanding) {
    floor();
    Enemy* e = wanderer({0, 3, 0});
    step();
    hold(e, 1, {0, 0, 10});
    // Rays cast before this point are left out; only the growth from here is compared with the
    // frames.
    long rays = e->groundRays();
    int airborne = 0;
    // The fall takes roughly ten frames. The limit of 600 turns a missed landing into a failed
    // assertion and not an endless loop.
    while (!e->characterController->isGrounded() && airborne < 600) {
        step();
        airborne++;
        EXPECT_LE(e->groundRays() - rays, airborne);
    }
    ASSERT_LT(airborne, 600) << "landed";
    EXPECT_TRUE(e->isGrounded || e->characterController->isGrounded());
    // Keeps its fall speed after landing; the ground holds it up.
    EXPECT_LT(e->fallvelocity, -1.f);
    float y = e->transform().position().y;
    long landed = e->groundRays();
    step(60);
    // Exactly equal, so not even one ray may be cast in the whole second of standing.
    EXPECT_EQ(e->groundRays(), landed) << "the controller's contact is enough while it stands";
    EXPECT_NEAR(e->transform().position().y, y, 0.02f);
}

TEST_F(EnemyTest, AWandererWhoseControllerWasSwitchedOffLiesStill) {
    floor();
    Enemy* e = wanderer({0, 0, 0});
    step(2);
    // Running toward a distant target, so both movement and turning would show if the disabled
    // controller were ignored.
    hold(e, 0, {100, 0, 30});
    e->characterController->setEnabled(false);  // what his death does
    glm::vec3 at = e->transform().position();
    glm::quat facing = e->transform().rotation();
    // Forgets earlier messages, so the last check sees only what these 30 frames log. A controller
    // that is present but switched off must not be reported as missing.
    engine::log::clearHistory();
    step(30);
    EXPECT_EQ(e->transform().position(), at);
    EXPECT_EQ(e->transform().rotation(), facing);
    EXPECT_FALSE(engine::log::contains("no character controller"));
}

TEST_F(EnemyTest, WithoutAControllerItSaysSoOnceAndDoesNotMove) {
    auto* go = GameObject::create("Wanderer");
    go->addComponent<Enemy>();
    step(3);
    // There is no ground beneath it either, so staying at the exact origin shows that the fall is
    // skipped along with the walk.
    EXPECT_EQ(go->transform().position(), glm::vec3(0.f));
    EXPECT_TRUE(engine::log::contains("no character controller to move with"));
}

}  // namespace
}  // namespace missiontest
