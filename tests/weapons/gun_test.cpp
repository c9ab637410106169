// The sniper rifle: its firing cycle frame by frame, the zoom steps and the scope, the view
// and sound it drives, and what it throws into the world (rounds, cases, the muzzle flash).
#include <functional>
#include <vector>

#include "engine/data/prefab.h"
#include "engine/physics/rigidbody.h"
#include "platform/fps/bullet.h"
#include "weapons_fixture.h"

namespace weapontest {
namespace {

using game::Gun;

// One reading of the rifle, `after` seconds after the case's action (-1: not checked).
struct Expect {
    // Counted from the moment of the action, not from the start of the world.
    double after;
    int state;
    int clip;
    int ammoIn;
    int pack = -1;
};

// One row of the state table. setup changes the rifle as the rig is built, action runs once the
// rifle is ready, and expects must be listed in rising time, because the test only moves the clock
// forward.
struct CycleCase {
    const char* name;
    std::function<void(Gun&)> setup;
    std::function<void(Gun&)> action;
    std::vector<Expect> expects;
};

// GoogleTest finds this by its name and uses it to print the parameter. Without it a failing case
// would be shown as raw bytes.
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class FiringCycle : public WeaponsTest, public ::testing::WithParamInterface<CycleCase> {};

// Drives one rifle through a row of the table and compares state, magazine and chamber at each
// listed time. The states follow from the clock, so a change to a delay or a clip length moves the
// times in the table.
TEST_P(FiringCycle, FollowsTheStateTableAtAFixedFrameTime) {
    const CycleCase& c = GetParam();
    Rig r = rig(c.setup);
    until(0.5);
    ASSERT_EQ(r.gun->gunState, Gun::Ready);
    // The readings are placed relative to this, as the world's clock already stands at about half
    // a second.
    const double t0 = engine::Time::time();
    c.action(*r.gun);
    for (const Expect& e : c.expects) {
        // An entry at 0.0 reads what the action itself left behind. A reload shows ReloadWanted
        // there and turns into Reloading only with the frames that follow.
        until(t0 + e.after);
        SCOPED_TRACE(::testing::Message() << c.name << ", " << e.after << " s after");
        EXPECT_EQ(r.gun->gunState, e.state);
        EXPECT_EQ(r.gun->Clip, e.clip);
        EXPECT_EQ(r.gun->AmmoIn, e.ammoIn);
        // Any count from zero up is checked, as an empty reserve is a real expectation in the
        // fourth case.
        if (e.pack >= 0) {
            EXPECT_EQ(r.gun->AmmoPack, e.pack);
        }
    }
}

// The bolt (0.6 s) is ready once past 0.9 of its length; the reload (1 s) fills at 0.8.
INSTANTIATE_TEST_SUITE_P(
    Rifle, FiringCycle,
    ::testing::Values(CycleCase{"bolt action from a shot back to ready",
                                [](Gun&) {},
                                [](Gun& g) { g.Shoot(); },
                                {{0.0, Gun::CoolingDown, 30, 0},
                                 {0.78, Gun::CoolingDown, 30, 0},
                                 {0.87, Gun::WorkingBolt, 29, 0},
                                 {1.33, Gun::WorkingBolt, 29, 0},
                                 {1.46, Gun::Ready, 29, 1}}},
                      CycleCase{"the last chambered round goes straight to reload",
                                [](Gun& g) { g.Clip = 0; },
                                [](Gun& g) { g.Shoot(); },
                                {{0.0, Gun::ReloadWanted, 0, 0},
                                 {0.05, Gun::Reloading, 0, 0},
                                 {0.75, Gun::Reloading, 0, 0},
                                 {0.95, Gun::WorkingBolt, 29, 0},
                                 {1.6, Gun::Ready, 29, 1}}},
                      CycleCase{"a reload throws away a partial magazine and works the bolt after",
                                [](Gun& g) { g.Clip = 12; },
                                [](Gun& g) { g.Reload(); },
                                {{0.0, Gun::ReloadWanted, 0, 0},
                                 {0.95, Gun::WorkingBolt, 29, 0, 90},
                                 {1.6, Gun::Ready, 29, 1, 90}}},
                      CycleCase{"a finite reserve smaller than the magazine is used up",
                                [](Gun& g) {
                                    // With endless ammunition the reserve stays at 90, as the case
                                    // above shows, so it is turned off here. The 4 rounds left are
                                    // thrown away, the 20 in reserve go in, and the bolt chambers
                                    // one: 19 in the magazine, 0 in reserve.
                                    g.InfinityAmmo = false;
                                    g.AmmoPack = 20;
                                    g.Clip = 4;
                                },
                                [](Gun& g) { g.Reload(); },
                                {{0.95, Gun::WorkingBolt, 19, 0, 0}, {1.6, Gun::Ready, 19, 1, 0}}},
                      CycleCase{"a reload is refused while the bolt cycle runs",
                                [](Gun&) {},
                                [](Gun& g) {
                                    // Both calls come in the same frame. An accepted reload would
                                    // have emptied the magazine at once, so a reading of 30 shows
                                    // that it was refused.
                                    g.Shoot();
                                    g.Reload();
                                },
                                {{0.1, Gun::CoolingDown, 30, 0}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Two separate reasons to refuse a shot: the first rifle is ready but too soon after its last
// shot, the second has waited long enough but has not worked its bolt.
TEST_F(WeaponsTest, ShootIsRefusedInsideTheFireRateAndWhileNotReady) {
    Rig r = rig([](Gun& g) { g.SemiAuto = true; });
    until(0.5);
    r.gun->Shoot();  // semi-automatic: the next round is chambered at the shot
    EXPECT_EQ(r.gun->Clip, 29);
    EXPECT_EQ(r.gun->gunState, Gun::Ready);
    // Kept to measure the waits from the shot itself, and to show that a refused shot does not
    // move this time.
    const float fired = r.gun->timefire;
    // The two waits, 0.15 and 0.25 s, lie on either side of FireRate: the first shot is refused
    // and the second goes off.
    until(fired + 0.15);
    r.gun->Shoot();
    EXPECT_EQ(r.gun->Clip, 29) << "inside FireRate";
    EXPECT_EQ(r.gun->timefire, fired);
    until(fired + 0.25);
    r.gun->Shoot();
    EXPECT_EQ(r.gun->Clip, 28);

    // A second rifle in the same world, this time bolt action. The clock is already past half a
    // second, so the waits from here on are added to the current time.
    Rig b = rig([](Gun&) {});
    until(engine::Time::time() + 0.3);
    b.gun->Shoot();
    // Longer than the 0.25 s that were enough above, so it is the cooling state and not the fire
    // rate that refuses the next shot.
    until(engine::Time::time() + 0.5);
    ASSERT_EQ(b.gun->gunState, Gun::CoolingDown);
    b.gun->Shoot();
    // The chamber is empty after the shot and the magazine still full, as the bolt has not yet
    // moved a round over.
    EXPECT_EQ(b.gun->AmmoIn, 0);
    EXPECT_EQ(b.gun->Clip, 30);
}

// An empty rifle with no reserve goes back and forth between Ready and ReloadWanted, one change
// per frame. It must not get stuck, begin a reload or fire.
TEST_F(WeaponsTest, WithoutReserveTheRifleAlternatesAndNeverFires) {
    Rig r = rig([](Gun& g) {
        // Magazine, chamber and reserve are all emptied, and the endless supply is off; any one of
        // them left as it was could still feed a shot or a reload.
        g.InfinityAmmo = false;
        g.AmmoPack = 0;
        g.Clip = 0;
        g.AmmoIn = 0;
    });
    until(0.5);
    std::vector<int> seen;
    for (int i = 0; i < 6; i++) {
        step();
        seen.push_back(r.gun->gunState);
    }
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_TRUE(seen[i] == Gun::Ready || seen[i] == Gun::ReloadWanted)
            << "frame " << i << ": " << seen[i];
        if (i > 0) {
            EXPECT_NE(seen[i], seen[i - 1]) << "frame " << i;
        }
    }
    // Several frames in a row, so Shoot is tried in both of the states it alternates between.
    for (int i = 0; i < 4; i++) {
        r.gun->Shoot();
        step();
    }
    // The time of the last shot is still at its starting value.
    EXPECT_EQ(r.gun->timefire, 0.f) << "no shot was fired";
    EXPECT_EQ(r.gun->Clip, 0);
    EXPECT_EQ(r.gun->AmmoPack, 0);
}

// Covers both ways to step through the zoom list: ZoomToggle, which goes round and closes at the
// end, and ZoomDelta, which stops at either end.
TEST_F(WeaponsTest, ZoomStepsAndTheirBounds) {
    Rig r = rig([](Gun& g) { g.ZoomFOVLists = {60.f, 20.f, 10.f}; });
    step();
    std::vector<std::pair<bool, int>> toggles;
    for (int i = 0; i < 3; i++) {
        r.gun->ZoomToggle();
        toggles.push_back({r.gun->Zooming, r.gun->IndexZoom});
    }
    // Starting closed at index 0, the first toggle opens at index 1, the second goes to 2, and the
    // third runs past the list and closes at 0.
    EXPECT_EQ(toggles, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}, {false, 0}}));

    struct DeltaCase {
        int from, plus, to;
        bool active;
    };
    // A positive plus goes up but not past the last index, so 2 plus 5 stays at 2. Zero or a
    // negative value goes down one step whatever its size: 2 with -3 gives 1, and 0 stays at 0. An
    // inactive rifle keeps its index.
    for (DeltaCase d : {DeltaCase{0, 1, 1, true}, DeltaCase{2, 1, 2, true}, DeltaCase{2, 5, 2, true},
                        DeltaCase{1, 0, 0, true}, DeltaCase{0, 0, 0, true}, DeltaCase{2, -3, 1, true},
                        DeltaCase{0, 1, 0, false}, DeltaCase{2, 0, 2, false}}) {
        // Set directly, so each row starts from its own index and owes nothing to the row before.
        r.gun->Active = d.active;
        r.gun->IndexZoom = d.from;
        r.gun->ZoomDelta(d.plus);
        EXPECT_EQ(r.gun->IndexZoom, d.to)
            << "from " << d.from << " plus " << d.plus << " active " << d.active;
    }

    // With one entry or none there is no next step to go to, so the toggle must leave the rifle
    // unzoomed and the index inside its bounds.
    Rig one = rig([](Gun& g) { g.ZoomFOVLists = {30.f}; });
    Rig none = rig([](Gun& g) { g.ZoomFOVLists = {}; });
    step();
    for (Gun* g : {one.gun, none.gun}) {
        g->ZoomToggle();
        EXPECT_FALSE(g->Zooming);
        EXPECT_EQ(g->IndexZoom, 0);
        g->ZoomDelta(1);
        EXPECT_EQ(g->IndexZoom, 0) << "no step beyond the list";
    }
}

// Pins the easing frame by frame, so it depends on the exact number of steps taken between the
// checks.
TEST_F(WeaponsTest, ZoomedViewEasesATenthPerFrameWithItsSensitivity) {
    Rig r = rig([](Gun& g) {
        g.ZoomFOVLists = {10.f};
        g.MouseSensitive = 1.f;
    });
    step();
    ASSERT_FLOAT_EQ(r.gun->fovTemp, 60.f);
    // Set directly, to leave out the scope's opening animation and its delay.
    r.gun->Zooming = true;
    step();
    EXPECT_FLOAT_EQ(r.gun->MouseSensitiveZoom, 0.16f);
    // A tenth of the way from 60 to 10 is 5, which gives 55. The next frame takes a tenth of the
    // remaining 45 and gives 50.5.
    EXPECT_NEAR(r.camera->fieldOfView, 55.f, 1e-4);
    step();
    EXPECT_NEAR(r.camera->fieldOfView, 50.5f, 1e-4);
    EXPECT_FLOAT_EQ(r.controller->sensitivityXMultiplier, 0.16f);
    EXPECT_FLOAT_EQ(r.controller->sensitivityYMultiplier, 0.16f);
    EXPECT_TRUE(r.controller->aimNoise);
    EXPECT_FALSE(r.controller->gunVisible) << "the rifle model hides while zoomed";

    r.gun->Zooming = false;
    step(2);
    // Two frames leave 0.9 times 0.9, or 0.81, of the way still to go, so 0.19 of the 9.5 back to
    // 60 is covered: about 52.3.
    EXPECT_NEAR(r.camera->fieldOfView, 50.5f + (60.f - 50.5f) * 0.19f, 1e-3);
    EXPECT_FLOAT_EQ(r.controller->sensitivityXMultiplier, 1.f);
    EXPECT_TRUE(r.controller->gunVisible);
}

// Opening and closing are both delayed behind their animations, but in closing the vision toggles
// go off at once. The test reads the state shortly before and after each delay ends.
TEST_F(WeaponsTest, ScopeOpensAfterItsAnimationAndClosesWithTheVisionModesOff) {
    Rig r = rig([](Gun& g) { g.ZoomFOVLists = {20.f, 10.f}; });
    step();
    auto* animator = r.gunView->getComponent<engine::Animator>();
    // Switched off first, to show that Zoom() turns the animator on itself.
    animator->setEnabled(false);
    r.gun->Zoom();
    EXPECT_TRUE(animator->enabled());
    step();
    EXPECT_EQ(animator->getCurrentState(0).name, "ScopeOpen");
    // The scope opens between this reading and the next one 0.15 s later, so a change in the
    // opening delay shows up on one side or the other.
    seconds(0.4);
    EXPECT_FALSE(r.gun->Zooming);
    EXPECT_FALSE(r.overlay->activeSelf());
    EXPECT_FLOAT_EQ(r.camera->fieldOfView, 60.f) << "the view waits for the open animation";
    seconds(0.15);
    EXPECT_TRUE(r.gun->Zooming);
    EXPECT_TRUE(r.overlay->activeSelf());
    EXPECT_LT(r.camera->fieldOfView, 60.f);

    r.night->setIsOn(true);
    r.heat->setIsOn(true);
    // No frame runs before the two toggles are read, so they must be switched off inside this
    // call, while the scope itself is still up.
    r.gun->Zoom();
    EXPECT_FALSE(r.night->isOn());
    EXPECT_FALSE(r.heat->isOn());
    EXPECT_TRUE(r.gun->Zooming) << "closing flips only at the end";
    seconds(0.15);
    EXPECT_FALSE(r.gun->Zooming);
    EXPECT_FALSE(r.overlay->activeSelf());
    EXPECT_EQ(animator->getCurrentState(0).name, "ScopeClose");
}

// Here the scope comes down without its closing animation. A reload does it within two frames, and
// putting the rifle away does it inside the call.
TEST_F(WeaponsTest, AReloadOrPuttingTheRifleAwayTakesTheScopeDown) {
    Rig r = rig([](Gun& g) { g.ZoomFOVLists = {20.f}; });
    step();
    r.gun->Zoom();
    seconds(0.6);
    ASSERT_TRUE(r.overlay->activeSelf());
    r.gun->Reload();
    step(2);
    EXPECT_EQ(r.gun->gunState, Gun::Reloading);
    EXPECT_FALSE(r.gun->Zooming);
    EXPECT_FALSE(r.overlay->activeSelf());

    // Lets the reload and the bolt work after it finish before the scope is raised again.
    seconds(2);
    r.gun->Zoom();
    seconds(0.6);
    ASSERT_TRUE(r.overlay->activeSelf());
    r.gun->SetActive(false);
    EXPECT_FALSE(r.gun->gameObject().activeSelf());
    EXPECT_FALSE(r.overlay->activeSelf());
    EXPECT_EQ(r.gun->IndexZoom, 0);
    EXPECT_FLOAT_EQ(r.camera->fieldOfView, 60.f);
    // The rifle is left one unit below its rest position, the place from which it rises when it is
    // next taken out.
    EXPECT_EQ(r.gun->transform().localPosition(), r.gun->positionTemp - glm::vec3(0, 1, 0));
}

TEST_F(WeaponsTest, SoundPitchFollowsTheTimeScaleDownToHalf) {
    Rig r = rig();
    // The pitch equals the time scale but does not fall below 0.5, so 0.2 gives 0.5 while 0.7
    // stays 0.7. The list ends with 1, which also leaves the global time scale at normal.
    for (auto [scale, pitch] : {std::pair{0.2f, 0.5f}, {0.7f, 0.7f}, {1.f, 1.f}}) {
        engine::Time::setTimeScale(scale);
        step();
        EXPECT_FLOAT_EQ(r.audio->pitch, pitch) << "time scale " << scale;
    }
}

// The rest position is positionTemp. The test follows the rifle up to it from below, then measures
// how far it swings sideways while the player runs.
TEST_F(WeaponsTest, TheRifleRisesIntoPlaceAndBobsWithThePlayersSpeed) {
    Rig r = rig([](Gun&) {}, true);
    step();
    const glm::vec3 rest = r.gun->positionTemp;
    EXPECT_LT(r.gun->transform().localPosition().y, rest.y - 0.8f) << "it comes up from one unit below";
    seconds(4);
    glm::vec3 p = r.gun->transform().localPosition();
    EXPECT_NEAR(p.x, rest.x, 1e-4);
    EXPECT_NEAR(p.y, rest.y + 0.015f, 1e-4) << "standing still it settles a little above its rest";
    EXPECT_NEAR(p.z, rest.z, 1e-4);

    // Sprinting (7 m/s, half of it above 2): the wide, quick bob.
    r.input->moveY = 1.f;
    r.input->sprintHold = true;
    seconds(1);
    // Checked first, so that the swing measured below belongs to the sprinting bob: at 7 m/s half
    // the speed is 3.5, well above 2.
    ASSERT_GT(glm::length(r.fp->velocity()) * 0.5f, 2.f);
    float swing = 0.f;
    for (int i = 0; i < 120; i++) {
        step();
        // The bob swings through its middle, so the largest distance over many frames counts, not
        // a single reading.
        swing = std::max(swing, std::abs(r.gun->transform().localPosition().x - rest.x));
    }
    EXPECT_GT(swing, 0.016f) << "wider than a walking bob could swing";
    EXPECT_LT(swing, 0.04f);
}

// Follows the three things a shot makes, each with its own lifetime: the round, the flash on the
// muzzle, and the case that leaves only when the bolt is worked.
TEST_F(WeaponsTest, AShotSendsRoundsFromTheScreenCentreAndTheBoltThrowsACase) {
    Rig r = rig([](Gun& g) {
        g.Bullets = "rifle_bullet";
        g.Shell = "rifle_shell";
        g.MuzzleFX = "rifle_muzzle_flash";
        g.LifeTimeBullet = 0.5f;
        g.Offset = {3.f, -2.f};
    });
    // Hung under the rifle so that both points move with it. The spawn point's right side is also
    // the direction in which the case must fly.
    auto* spawn = engine::GameObject::create("ShellSpawn", &r.gun->gameObject());
    auto* muzzle = engine::GameObject::create("MuzzlePoint", &r.gun->gameObject());
    muzzle->transform().setLocalPosition({0, 0, 0.8f});
    r.gun->ShellSpawn = spawn;
    r.gun->MuzzlePoint = muzzle;
    until(0.5);
    r.gun->Shoot();
    // Read before any frame runs, so the round is still at the camera, from where it is sent, and
    // not at the muzzle.
    auto rounds = engine::findObjectsOfType<platform::fps::Bullet>();
    ASSERT_EQ(rounds.size(), 1u);
    glm::vec3 eye = r.camera->transform().position();
    EXPECT_LT(glm::distance(rounds[0]->transform().position(), eye), 0.01f);
    // Offset counts in thousandths: 3 and -2 become 0.003 and -0.002, added to the camera's
    // forward direction.
    glm::vec3 want = glm::normalize(r.camera->transform().forward() + glm::vec3(0.003f, -0.002f, 0.f));
    EXPECT_GT(glm::dot(rounds[0]->transform().forward(), want), 0.99999f);
    ASSERT_EQ(muzzle->childCount(), 1u) << "the flash rides on the muzzle";
    EXPECT_TRUE(engine::findObjectsOfType<engine::Rigidbody>().empty()) << "bolt action: no case at the shot";

    // The round lives 0.5 s. It must be there after 0.4 s and gone after 0.6 s.
    seconds(0.4);
    EXPECT_EQ(engine::findObjectsOfType<platform::fps::Bullet>().size(), 1u);
    seconds(0.2);
    EXPECT_TRUE(engine::findObjectsOfType<platform::fps::Bullet>().empty()) << "gone after LifeTimeBullet";

    // The bolt starts 0.8 s after the shot; the case leaves at 0.35 of it, to the right.
    seconds(0.6);
    auto cases = engine::findObjectsOfType<engine::Rigidbody>();
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_TRUE(r.gun->boltout);
    seconds(0.1);
    EXPECT_GT(glm::dot(cases[0]->velocity(), spawn->transform().right()), 0.5f);
    EXPECT_LE(glm::length(cases[0]->angularVelocity()), 7.01f);
    seconds(3);
    EXPECT_EQ(muzzle->childCount(), 0u) << "the flash is gone after 3 s";
    // About 6.3 s after the shot, which makes the case some 5.3 s old and just past its lifetime.
    seconds(2);
    EXPECT_TRUE(engine::findObjectsOfType<engine::Rigidbody>().empty()) << "the case is gone after 5 s";
}

// Each round gets its own random direction, so the test sets bounds and expects no exact values.
TEST_F(WeaponsTest, SpreadScattersRoundsWithinItsThousandths) {
    Rig r = rig([](Gun& g) {
        g.Bullets = "rifle_bullet";
        g.BulletNum = 8;
        g.Spread = 20;
    });
    until(0.5);
    r.gun->Shoot();
    auto rounds = engine::findObjectsOfType<platform::fps::Bullet>();
    ASSERT_EQ(rounds.size(), 8u);
    glm::vec3 fwd = r.camera->transform().forward();
    float widest = 0.f;
    for (auto* b : rounds) {
        // Rounding can push the dot product a little above 1, where acos has no value, so it is
        // capped first.
        float off = std::acos(std::min(1.f, glm::dot(b->transform().forward(), fwd)));
        widest = std::max(widest, off);
        // 20 thousandths is 0.02 on each of three axes. The longest such offset is 0.02 times the
        // square root of 3, about 0.0346, which bounds the angle.
        EXPECT_LT(off, 0.0347f) << "at most 0.02 per axis";
    }
    // Without this the test would also pass if Spread had no effect and the rounds flew straight
    // ahead.
    EXPECT_GT(widest, 0.002f);
}

}  // namespace
}  // namespace weapontest
