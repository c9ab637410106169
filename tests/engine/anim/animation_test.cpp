/*
 * Plays clips on a small rifle hierarchy and checks the poses, weights and clip times they leave
 * behind. The tests advance the world by whole frames of a sixtieth of a second, so 30 steps are
 * half a second, and then read the child's transform or a clip's state. The world is one shared
 * object that the fixture empties and refills before each test. Clips come from code for the most
 * part, but one test loads them through the field registry, which is how their data errors are
 * reached.
 */
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A rifle with a bolt and a magazine, and the clips the rifle builds for itself.
class AnimationTest : public ::testing::Test {
protected:
    // The reset comes first because the world outlives a single test; objects made before it
    // belong to the previous test. The pointers are set again here and are not deleted by the
    // fixture.
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        rifle = GameObject::create("Rifle");
        bolt = GameObject::create("Bolt", rifle);
        // The inner call makes Body and the outer one hangs Magazine under it, which gives the
        // path "Body/Magazine" that the Shoot clip uses.
        GameObject::create("Magazine", GameObject::create("Body", rifle));
        anim = rifle->addComponent<Animation>();
        // Idle holds the bolt home; Bolt pulls it back 0.1 and returns.
        anim->addClip(AnimationClip("Idle", WrapMode::Loop)
                          .positionKey("Bolt", 0, {0, 0, 0})
                          .positionKey("Bolt", 1, {0, 0, 0}));
        anim->addClip(AnimationClip("Bolt")
                          .positionKey("Bolt", 0, {0, 0, 0})
                          .positionKey("Bolt", 0.5f, {0, 0, -0.1f})
                          .positionKey("Bolt", 1, {0, 0, 0}));
        // Without a wrap mode a clip plays once. This one lasts as long as its last key, 0.2 s or
        // 12 frames, and the queue test counts on that.
        anim->addClip(AnimationClip("Shoot")
                          .positionKey("Body/Magazine", 0, {0, 1, 0})
                          .positionKey("Body/Magazine", 0.2f, {0, 2, 0}));
        // Both keys are the same, so the bolt sits at z = -1 at any clip time. Blended with Idle
        // at 0, the bolt's z is then minus the weight of Back.
        anim->addClip(AnimationClip("Back", WrapMode::Loop)
                          .positionKey("Bolt", 0, {0, 0, -1})
                          .positionKey("Bolt", 1, {0, 0, -1}));
    }
    float boltZ() const { return bolt->transform().localPosition().z; }

    GameObject* rifle = nullptr;
    GameObject* bolt = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, ClipMovesChildToItsKeysAndOnceClipStopsAtTheEnd) {
    ASSERT_TRUE(anim->play("Bolt"));
    World::get().step(30, kDt);  // 0.5 s: the middle key
    EXPECT_NEAR(boltZ(), -0.1f, 1e-4f);
    EXPECT_NEAR(anim->state("Bolt")->normalizedTime(), 0.5f, 1e-4f);
    // 45 frames make 0.75 s, halfway between -0.1 at 0.5 s and 0 at 1 s, hence -0.05.
    World::get().step(15, kDt);  // between the keys, linear
    EXPECT_NEAR(boltZ(), -0.05f, 1e-4f);
    // That is 61 frames in all, one more than the clip's 60, so rounding in the summed time cannot
    // leave it just short of its end.
    World::get().step(16, kDt);
    EXPECT_FALSE(anim->isPlaying("Bolt"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(boltZ(), 0.f, 1e-5f);  // the last pose stays
    // Ending rewinds the state's time to 0 without applying the pose again.
    EXPECT_EQ(anim->state("Bolt")->time, 0.f);
}

TEST_F(AnimationTest, PlayStopsTheOthersAndKeepsARunningStatesTime) {
    anim->play("Idle");
    World::get().step(10, kDt);
    anim->play("Bolt");
    EXPECT_FALSE(anim->isPlaying("Idle"));
    EXPECT_TRUE(anim->isPlaying("Bolt"));
    World::get().step(6, kDt);
    // The rifle calls play() on its default clip every frame while the bolt is worked.
    anim->setClip("Bolt");
    for (int i = 0; i < 6; i++) {
        // With no argument play() takes the clip named by setClip(). Calling it on a clip that
        // already runs must leave its time alone: 6 frames before the loop and 6 in it give 12,
        // while a restart on each call would leave about one.
        anim->play();
        World::get().step(1, kDt);
    }
    EXPECT_NEAR(anim->state("Bolt")->time, 12 * kDt, 1e-4);
    EXPECT_EQ(anim->clipName(), "Bolt");
}

TEST_F(AnimationTest, CrossFadeMovesWeightsLinearlyAndStopsTheFadedState) {
    anim->play("Idle");
    World::get().step(1, kDt);
    // The fade lasts 0.5 s, or 30 frames, so each frame moves 1/30 of the weight. At frame 15 both
    // weights are 0.5 and the bolt is at -0.5.
    anim->crossFade("Back", 0.5f);
    for (int frame = 1; frame <= 30; frame++) {
        World::get().step(1, kDt);
        float w = float(frame) / 30.f;
        ASSERT_NEAR(anim->state("Back")->weight, w, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(boltZ(), -w, 1e-3f) << "blended pose, frame " << frame;
        ASSERT_NEAR(anim->state("Back")->normalizedTime(), frame * kDt, 1e-4f);
        // On frame 30 the fade is complete and Idle has been stopped, so its weight is compared
        // just up to frame 29.
        if (frame < 30) {
            ASSERT_NEAR(anim->state("Idle")->weight, 1 - w, 1e-4f);
        }
    }
    EXPECT_FALSE(anim->isPlaying("Idle"));
    EXPECT_TRUE(anim->isPlaying("Back"));
}

TEST_F(AnimationTest, CrossFadeEveryFrameStillFinishesOnTime) {
    // The soldiers' wandering cross-fades to its current clip on every frame.
    anim->play("Idle");
    World::get().step(1, kDt);
    // 18 frames are exactly the 0.3 s of the fade. A repeated call for the same target must let
    // the running fade go on; starting it afresh each frame would keep the weight from ever
    // reaching 1.
    for (int i = 0; i < 18; i++) {
        anim->crossFade("Back", 0.3f);
        World::get().step(1, kDt);
    }
    EXPECT_FALSE(anim->isPlaying("Idle"));
    EXPECT_FLOAT_EQ(anim->state("Back")->weight, 1.f);
}

TEST_F(AnimationTest, QueuedClipPlaysWhenThePlayingOneEnds) {
    anim->play("Shoot");
    anim->playQueued("Idle");
    EXPECT_FALSE(anim->isPlaying("Idle"));
    // 0.1 s into the 0.2 s clip, so the queued one still has to wait.
    World::get().step(6, kDt);
    EXPECT_TRUE(anim->isPlaying("Shoot"));
    EXPECT_FALSE(anim->isPlaying("Idle"));
    // Frame 13 lies past the end at frame 12, and the queued clip has taken over by then.
    World::get().step(7, kDt);
    EXPECT_FALSE(anim->isPlaying("Shoot"));
    EXPECT_TRUE(anim->isPlaying("Idle"));

    anim->stop();
    anim->playQueued("Bolt");  // nothing playing: at once
    EXPECT_TRUE(anim->isPlaying("Bolt"));
}

TEST_F(AnimationTest, WrapModes) {
    struct Case {
        WrapMode mode;
        // The slide goes from 0 to 1 in one second, so x equals the clip time the wrap mode maps
        // 1.25 s to: Loop gives 1.25 - 1 = 0.25, PingPong 2 - 1.25 = 0.75, and the other two hold
        // the last key.
        float x;
        bool playing;
    } cases[] = {{WrapMode::Once, 1.f, false},
                 {WrapMode::Loop, 0.25f, true},
                 {WrapMode::PingPong, 0.75f, true},
                 {WrapMode::ClampForever, 1.f, true}};
    for (auto& c : cases) {
        // Each mode gets a fresh world. The fixture's rifle, bolt and anim pointers must not be
        // used after this point.
        World::get().reset();
        auto* go = GameObject::create("Slider");
        auto* a = go->addComponent<Animation>();
        a->addClip(
            AnimationClip("Slide", c.mode).positionKey("", 0, {0, 0, 0}).positionKey("", 1, {1, 0, 0}));
        a->play("Slide");
        World::get().step(75, kDt);  // 1.25 s into a 1 s clip
        SCOPED_TRACE(int(c.mode));
        EXPECT_NEAR(go->transform().localPosition().x, c.x, 1e-3f);
        EXPECT_EQ(a->isPlaying("Slide"), c.playing);
    }
}

TEST_F(AnimationTest, ScaledTimeFreezesClipsAndSpeedScalesThem) {
    anim->play("Bolt");
    Time::setTimeScale(0);
    World::get().step(20, kDt);
    EXPECT_EQ(anim->state("Bolt")->time, 0.f);
    Time::setTimeScale(1);
    // At double speed 15 frames, 0.25 s of game time, move the clip 0.5 s on.
    anim->state("Bolt")->speed = 2;
    World::get().step(15, kDt);
    EXPECT_NEAR(anim->state("Bolt")->normalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimationTest, RotationKeysTurnTheShortWay) {
    anim->addClip(AnimationClip("Turn").eulerKey("Bolt", 0, {0, 350, 0}).eulerKey("Bolt", 1, {0, 10, 0}));
    anim->play("Turn");
    World::get().step(30, kDt);
    // Turning the forward axis avoids comparing angles, where 0 and 360 mean the same. A plain
    // average of 350 and 10 would be 180 and give z = -1.
    glm::vec3 fwd = bolt->transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.z, 1.f, 1e-4f);  // through 0 degrees, not round through 180
}

TEST_F(AnimationTest, SmoothKeysEaseInAndOut) {
    // The track is sampled directly, with no world or component involved.
    AnimationTrack t{"", AnimChannel::Position, {}};
    t.keys = {{0, glm::vec4(0.f), Interpolation::Smooth}, {1, glm::vec4(1.f), Interpolation::Smooth}};
    EXPECT_NEAR(t.sample(0.5f).x, 0.5f, 1e-5f);
    EXPECT_LT(t.sample(0.1f).x, 0.1f);  // flat ends: slower than linear at the start
    EXPECT_GT(t.sample(0.9f).x, 0.9f);
}

TEST_F(AnimationTest, ClipsFromSceneDataAndTheirErrors) {
    auto ctx = liveContext("rifle.json");
    json clips = json::array(
        {{{"name", "Kick"},
          {"wrapMode", "loop"},
          {"tracks",
           {{{"path", "Bolt"},
             {"property", "localEulerAngles"},
             {"keys", {{{"t", 0}, {"value", {0, 0, 0}}}, {{"t", 1}, {"value", {0, 90, 0}}}}}}}}}});
    Registry::get().setField(*anim, "clips", clips, ctx);
    Registry::get().setField(*anim, "clip", "Kick", ctx);
    // Setting the field replaces the clips added by the fixture instead of joining them: four
    // before, one now.
    ASSERT_EQ(anim->clipCount(), 1);
    EXPECT_EQ(anim->clip()->wrapMode, WrapMode::Loop);
    anim->play();
    World::get().step(30, kDt);
    // Half a second into a turn of 90 degrees per second.
    EXPECT_NEAR(bolt->transform().localEulerAngles().y, 45.f, 0.05f);

    clips[0]["tracks"][0]["property"] = "colour";
    try {
        Registry::get().setField(*anim, "clips", clips, ctx);
        FAIL() << "a bad property was accepted";
    } catch (const DataError& e) {
        // The place is a path inside the field's own value: first clip, first track.
        EXPECT_EQ(e.where, "/0/tracks/0");
        EXPECT_NE(e.reason.find("colour"), std::string::npos);
    }
    try {
        // A plain string in the list is taken as the name of an animation file, and the name is
        // checked before use.
        Registry::get().setField(*anim, "clips", json::array({"../../etc/passwd"}), ctx);
        FAIL() << "a path outside the animations folder was accepted";
    } catch (const DataError& e) {
        EXPECT_NE(e.reason.find("not a valid animation name"), std::string::npos);
    }
}

TEST_F(AnimationTest, MissingClipIsLoggedNotThrown) {
    // Old messages are dropped first so that the search below can match just what these calls log.
    log::clearHistory();
    EXPECT_FALSE(anim->play("Reload"));
    anim->crossFade("Reload", 0.5f);
    EXPECT_TRUE(log::contains("no clip \"Reload\""));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClip) {
    auto* go = GameObject::create("Soldier");
    auto* a = go->addComponent<Animation>();
    a->addClip(
        AnimationClip("Idle", WrapMode::Loop).positionKey("", 0, {0, 0, 0}).positionKey("", 1, {0, 1, 0}));
    a->setClip("Idle");
    // Nothing calls play() here; the default clip has to be set before this first step, which
    // starts it.
    World::get().step(1, kDt);
    EXPECT_TRUE(a->isPlaying("Idle"));
}

}  // namespace
