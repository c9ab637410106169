// Soldiers: the damage component's death and zones, the slow-motion death, sight and the hunt.
#include <set>

#include "engine/data/prefab.h"
#include "fps_fixture.h"
#include "platform/fps/bullet.h"
#include "platform/fps/slow_motion_death.h"
#include "platform/fps/soldier_look.h"

namespace fpstest {
namespace {

using platform::fps::Bullet;
using platform::fps::HitInfo;
using platform::fps::SlowMotionDeath;
using platform::fps::Zone;

using SoldierTest = FpsTest;

// Builds a hit by hand, so damage, shooter and zone can be tested without flying a bullet.
HitInfo hit(float damage, bool fromPlayer, Zone zone = Zone::Body) {
    HitInfo h;
    h.damage = damage;
    h.fromPlayer = fromPlayer;
    h.zone = zone;
    h.point = {0, 1.5f, 0};
    return h;
}

// Two hits of 60 against 100 hit points: the first leaves 40, the second kills. The later hits,
// through both takeHit and ApplyDamage, must not call the hook again.
TEST_F(SoldierTest, DeathCallsTheHookOnceBeforeTheSoldiersOwnDeath) {
    ground();
    Soldier s = soldier({0, 0, 10});
    step(2);
    s.damage->takeHit(hit(60, false));
    EXPECT_EQ(s.recorder->deaths, 0);
    s.damage->takeHit(hit(60, false));
    EXPECT_EQ(s.recorder->deaths, 1);
    EXPECT_TRUE(s.recorder->aiRunningAtDeath) << "the game hears of the death before the AI stops";
    EXPECT_FALSE(s.ai->enabled());
    s.damage->takeHit(hit(60, true));
    s.damage->ApplyDamage(500);
    seconds(2);
    EXPECT_EQ(s.recorder->deaths, 1);
    // The body lies down and stays there.
    auto* model = s.root->child(0);
    // The up axis of a standing model has y = 1; below 0.2 it leans more than 78 degrees from
    // upright. The second check, 3 s later, shows that nothing stands it up again.
    EXPECT_LT(model->transform().up().y, 0.2f);
    seconds(3);
    EXPECT_LT(model->transform().up().y, 0.2f);
}

TEST_F(SoldierTest, RoundsKillFasterThroughTheHeadAndMissPastIt) {
    ground();
    Soldier s = soldier({0, 0, 30});
    step(2);
    // Fires one round at a time until the soldier is dead, at most ten, and returns how many it
    // took. The lambda holds s by reference, so it works on whichever soldier s names when it is
    // called.
    auto shots = [&](glm::vec3 aimAt) {
        int n = 0;
        while (!s.damage->dead && n < 10) {
            glm::vec3 from(0, aimAt.y, 0);
            auto* b = Bullet::spawn(from, aimAt - from, 900.f, 30.f, true, nullptr);
            // Without gravity the round flies level at the aimed height. It is set before the
            // first step, so no part of the flight drops.
            b->gravityScale = 0;
            n++;
            seconds(0.2);
        }
        return n;
    };
    glm::vec3 head = s.head->transform().position();
    // Just beside the head, still inside the movement capsule: the round flies on.
    shots(head + glm::vec3(0.3f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(s.damage->hitPoints, 100) << "a near miss past the head does nothing";
    // A round carries 30, so one shot is enough only if the head multiplies damage by at least
    // 3.34.
    EXPECT_EQ(shots(head), 1);

    Soldier t = soldier({3, 0, 30});
    step(2);
    // Points the lambda at the second soldier, as the first is dead and would end its loop at
    // once.
    s = t;
    glm::vec3 chest = t.root->transform().position() + glm::vec3(0, 1.4f, 0);
    // The chest takes plain damage: three rounds leave 10 hit points and the fourth kills.
    EXPECT_EQ(shots(chest), 4);
}

// The first row meets both conditions; each of the others drops one of them, the shooter or the
// chance. The damage of 200 makes the first hit fatal, so one step is enough to see the time scale
// change.
TEST_F(SoldierTest, SlowMotionDeathOnlyForThePlayersFatalHitWithinTheChance) {
    struct Case {
        float chance;
        bool fromPlayer;
        bool slow;
    } cases[] = {{1.f, true, true}, {1.f, false, false}, {0.f, true, false}};
    for (auto c : cases) {
        SetUp();
        Soldier s = soldier({0, 0, 10});
        step(1);
        s.damage->sloMoDeathChance = c.chance;
        s.damage->takeHit(hit(200, c.fromPlayer));
        step(1);
        EXPECT_NEAR(engine::Time::timeScale(), c.slow ? 0.3f : 1.f, 1e-6f)
            << "chance " << c.chance << " from player " << c.fromPlayer;
        seconds(1.6);  // real time
        EXPECT_EQ(engine::Time::timeScale(), 1.f);
        EXPECT_FALSE(SlowMotionDeath::running());
        TearDown();
    }
}

// When slow motion ends it must not put the scale back to 1 if something else has changed it
// meanwhile. It also has to finish with the scale at 0, so its length is counted in real time.
TEST_F(SoldierTest, SlowMotionLeavesAFrozenGameFrozen) {
    Soldier s = soldier({0, 0, 10});
    step(1);
    s.damage->sloMoDeathChance = 1;
    s.damage->takeHit(hit(200, true));
    step(10);
    ASSERT_NEAR(engine::Time::timeScale(), 0.3f, 1e-6f);
    engine::Time::setTimeScale(0);  // the result screen froze play meanwhile
    seconds(3);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_FALSE(SlowMotionDeath::running());
}

TEST_F(SoldierTest, NoticesThePlayerInViewButNotBehindAWallOrBehindItsBack) {
    ground();
    Player p = player({0, 0, 0});
    Soldier facing = soldier({0, 0, 25}, 180.f);
    Soldier away = soldier({6, 0, 25}, 0.f);
    // Faces the player to within 3 degrees but stands about 90 away, so only distance can keep it
    // from seeing.
    Soldier far = soldier({-4, 0, 90}, 180.f);
    Soldier walled = soldier({-20, 0, 20}, 225.f);
    box("Wall", {-10, 1.5f, 10}, {1, 3, 6});
    step(3);
    EXPECT_TRUE(facing.ai->canSee(*p.fp));
    EXPECT_FALSE(away.ai->canSee(*p.fp)) << "outside the field of view";
    EXPECT_FALSE(far.ai->canSee(*p.fp)) << "beyond the sight distance";
    EXPECT_FALSE(walled.ai->canSee(*p.fp)) << "behind the wall";
    // canSee only answers a question; huntPlayer is the AI's own decision, checked after it has
    // had a few frames to act.
    step(2);
    EXPECT_TRUE(facing.ai->huntPlayer);
    EXPECT_FALSE(away.ai->huntPlayer);
    EXPECT_FALSE(walled.ai->huntPlayer);
}

TEST_F(SoldierTest, AHuntingSoldierClosesInAndWearsThePlayerDown) {
    ground();
    Player p = player({0, 0, 0});
    Soldier s = soldier({0, 0, 60}, 0.f);  // beyond firing range, facing away
    // Set by hand because the soldier faces away and would not notice the player; the test is
    // about the hunt and not about sight.
    s.ai->huntPlayer = true;
    step(2);
    seconds(1);
    float dist = s.root->transform().position().z;
    EXPECT_LT(dist, 60 - 2.f) << "runs at the player";
    EXPECT_FLOAT_EQ(p.fp->hitPoints, 100);
    seconds(10);
    EXPECT_LE(s.root->transform().position().z, s.ai->firingRange + 0.5f);
    EXPECT_GT(s.ai->shotsFired, 3);
    EXPECT_LT(p.fp->hitPoints, 100);
    // A lower bound as if every shot had hit for bulletDamage, so no single hit may cost more than
    // that. The small slack allows for rounding when all of them do hit.
    EXPECT_GT(p.fp->hitPoints, 100 - s.ai->shotsFired * s.ai->bulletDamage - 1e-3f)
        << "each hit costs only a few points";
}

// The game's soldier figure: its death falls and settles on the ground (not a frozen pose),
// and a squad placed side by side is not one figure copied.
TEST_F(SoldierTest, TheFigureDiesFlatOnTheGroundAndASquadWearsSeveralLooks) {
    ground();
    // Loads the real prefab where the other tests use the fixture's figure, so the part paths used
    // below must exist in the data file.
    engine::GameObject* s = engine::instantiate("soldier", {0, 0, 12}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(s, nullptr);
    step(2);
    auto height = [&](const char* part) { return s->findChild(part)->transform().position().y; };
    EXPECT_GT(height("Model/Hips/Spine1/Head"), 1.5f);
    s->getComponent<platform::fps::SoldierDamage>()->ApplyDamage(500);
    seconds(0.3);
    float falling = height("Model/Hips/Spine1/Head");
    // Checked in mid-fall: the head, above 1.5 when standing, must have started down after 0.3 s
    // but not yet be on the ground.
    EXPECT_LT(falling, 1.6f) << "the fall has begun";
    EXPECT_GT(falling, 0.5f) << "a fall, not a jump cut";
    seconds(2);
    for (const char* part : {"Model/Hips", "Model/Hips/Spine1", "Model/Hips/Spine1/Head"}) {
        EXPECT_LT(height(part), 0.45f) << part << " is not down on the ground";
        EXPECT_GT(height(part), -0.1f) << part << " sank into the ground";
    }

    // The set keeps distinct pairs of uniform and headgear, so its size is the number of different
    // looks. They are read with no step after instantiate, so the look must already be chosen by
    // then.
    std::set<std::pair<int, int>> looks;
    for (int i = 0; i < 8; i++) {
        auto* man = engine::instantiate("soldier", {3.f * i, 0, 30}, glm::quat(1, 0, 0, 0));
        auto* look = man->getComponent<platform::fps::SoldierLook>();
        looks.insert({look->uniform, look->headgear});
    }
    EXPECT_GE(looks.size(), 3u);
}

}  // namespace
}  // namespace fpstest
