// Bullets: flight with drop, the segment rays, what they strike.
#include "platform/fps/bullet.h"

#include "engine/data/prefab.h"
#include "fps_fixture.h"

namespace fpstest {
namespace {

using platform::fps::Bullet;
using BulletTest = FpsTest;

// Each round is flown by hand through fly(), with no world step in between. SetUp and TearDown run
// again for every case, so one case's wall can't stop the next case's round.
TEST_F(BulletTest, DropsUnderGravityAndStopsAtTheWallOnItsPath) {
    struct Case {
        float wallAt, speed;
    } cases[] = {{100.f, 400.f}, {300.f, 400.f}, {300.f, 200.f}};
    for (auto c : cases) {
        SetUp();
        // The box is 1 deep, so a centre half a unit past wallAt puts the near face at wallAt. It
        // spans y -10 to 30, which still catches the slowest round, arriving near y -1.
        box("Wall", {0, 10, c.wallAt + 0.5f}, {20, 40, 1});
        step(1);
        auto* b = Bullet::spawn({0, 10, 0}, {0, 0, 1}, c.speed, 50.f, true, nullptr);
        bool ended = false;
        for (int i = 0; i < 300 && !ended; i++) ended = b->fly(engine::Time::fixedDeltaTime());
        EXPECT_TRUE(ended && b->hasHit) << "the round ends at the wall";
        glm::vec3 last = b->transform().position();
        // At 300 and speed 200 the flight takes 1.5 s and drops 11.04; at 100 and speed 400 it
        // takes 0.25 s and drops 0.31.
        float t = c.wallAt / c.speed;
        float drop = 0.5f * 9.81f * t * t;
        EXPECT_NEAR(10.f - last.y, drop, 0.05f + drop * 0.03f)
            << "wall at " << c.wallAt << ", speed " << c.speed;
        EXPECT_NEAR(last.z, c.wallAt, 0.05f) << "the impact is on the wall's face";
        TearDown();
    }
}

TEST_F(BulletTest, ASoldiersRoundDamagesThePlayerButNeitherItsShooterNorAComrade) {
    ground();
    Player p = player({0, 0, 20});
    Soldier s = soldier({0, 0, 0}, 0.f);
    Soldier comrade = soldier({0, 0, 10}, 0.f);
    step(2);
    // Fired from inside the soldier's own capsule, through it and past a comrade, at the player.
    Bullet::spawn({0, 1.4f, 0}, {0, 0, 1}, 300.f, 7.f, false, s.root);
    seconds(0.5);
    // Exactly one hit of 7 from 100; a second round reaching the player within the half second
    // would break this.
    EXPECT_FLOAT_EQ(p.fp->hitPoints, 93);
    EXPECT_FLOAT_EQ(s.damage->hitPoints, 100);
    EXPECT_FLOAT_EQ(comrade.damage->hitPoints, 100) << "soldiers never shoot each other down";
}

TEST_F(BulletTest, TheTemplateFliesAlongTheDirectionGivenAfterItWasMade) {
    ground();
    Player p = player({0, 0, 0});
    Soldier s = soldier({-20, 0, 20}, 135.f);
    step(2);
    // As the rifle does it: made at the eye with the camera's rotation, then pointed.
    glm::vec3 eye = p.camera->transform().position();
    auto* b = engine::instantiate("bullet", eye, p.camera->transform().rotation());
    ASSERT_NE(b, nullptr);
    // The camera still looks along +Z here, so a round that kept its direction from instantiate
    // would miss the soldier at (-20, 0, 20).
    b->transform().lookAt(s.head->transform().position());
    seconds(0.5);
    EXPECT_TRUE(s.damage->dead) << "a head shot from the template round";
    EXPECT_FLOAT_EQ(p.fp->hitPoints, 100) << "the player's round leaves through the player's own capsule";
}

}  // namespace
}  // namespace fpstest
