/*
 * Loads state machine controllers from JSON into an Animator and checks which state each layer is
 * in, how far it has played and what pose results. Most controllers use clips that hold the object
 * at one fixed x, so the position tells which state drives it and with what weight. Tests load a
 * controller, set parameters or call play and crossFade, then step the world at 60 frames a
 * second. Refused controllers are checked for the place and reason they report. The last test
 * builds both animation components from a scene text.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/scene_loader.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A clip that holds the object at one x position for `length` seconds.
json holdX(const char* name, float x, float length = 1, const char* wrap = "loop") {
    // Two equal keys make the pose independent of time, while the last key still sets the clip's
    // length and with it the scale of the normalised time. The empty path addresses the animator's
    // own object.
    return {{"name", name},
            {"wrapMode", wrap},
            {"tracks",
             {{{"path", ""},
               {"property", "localPosition"},
               {"keys", {{{"t", 0}, {"value", {x, 0, 0}}}, {{"t", length}, {"value", {x, 0, 0}}}}}}}}};
}

class AnimatorTest : public ::testing::Test {
protected:
    // The animator starts without a controller; each test loads the one it needs before stepping.
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        go = GameObject::create("Character");
        animator = go->addComponent<Animator>();
    }
    // Setting the field through the registry takes the same road as scene data: an object is an
    // inline controller, a string names a controller file. A DataError passes on to the caller,
    // which the refusal test relies on.
    void load(const json& controller) {
        auto ctx = liveContext("character.json");
        Registry::get().setField(*animator, "controller", controller, ctx);
    }
    float x() const { return go->transform().localPosition().x; }

    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, OverrideLayerMixesByItsWeight) {
    // With no entry transitions a layer starts in its first state, so Base begins in Idle and Aim
    // in Null, which has no clip.
    load({{"layers",
           {{{"name", "Base"}, {"states", {{{"name", "Idle"}, {"clip", holdX("Idle", 1)}}}}},
            {{"name", "Aim"},
             {"weight", 0.5},
             {"states", {{{"name", "Null"}}, {{"name", "Raise"}, {"clip", holdX("Raise", 3)}}}}}}}});
    World::get().step(2, kDt);
    EXPECT_NEAR(x(), 1.f, 1e-5f);  // the empty state of the upper layer leaves the base alone
    // The second argument is the layer. At weight 0.5 the result is 1 + 0.5 × (3 - 1) = 2.
    animator->play("Raise", 1);
    World::get().step(1, kDt);
    EXPECT_NEAR(x(), 2.f, 1e-5f);
    // At full weight the upper layer replaces the base pose, yet the base layer keeps its own
    // current state, as the last check shows.
    animator->setLayerWeight(1, 1);
    World::get().step(1, kDt);
    EXPECT_NEAR(x(), 3.f, 1e-5f);
    EXPECT_EQ(animator->getCurrentState(1).name, "Raise");
    EXPECT_EQ(animator->getCurrentState(0).name, "Idle");
}

TEST_F(AnimatorTest, IntegerParameterPicksTheVariantOnEveryShowing) {
    json eq1 = {{{"parameter", "AnyAni"}, {"mode", "equals"}, {"threshold", 1}}};
    json eq2 = {{{"parameter", "AnyAni"}, {"mode", "equals"}, {"threshold", 2}}};
    // Rest is listed first but neither number leads to it. The Entry transitions are tried when
    // the layer starts, and the parameter decides between Wave and Bow.
    load({{"parameters", {{{"name", "AnyAni"}, {"type", "int"}}}},
          {"layers",
           {{{"states",
              {{{"name", "Rest"}},
               {{"name", "Wave"}, {"clip", holdX("Wave", 1)}},
               {{"name", "Bow"}, {"clip", holdX("Bow", 2)}}}},
             {"transitions",
              {{{"from", "Entry"}, {"to", "Wave"}, {"conditions", eq1}},
               {{"from", "Entry"}, {"to", "Bow"}, {"conditions", eq2}}}}}}}});
    // The number is set before the first step, since that step makes the choice at the entry.
    animator->setInteger("AnyAni", 2);
    World::get().step(1, kDt);
    EXPECT_EQ(animator->getCurrentState(0).name, "Bow");
    EXPECT_NEAR(x(), 2.f, 1e-5f);

    // Hidden and shown again with the other number: the animator starts over at its entry.
    go->setActive(false);
    animator->setInteger("AnyAni", 1);
    go->setActive(true);
    World::get().step(1, kDt);
    EXPECT_EQ(animator->getCurrentState(0).name, "Wave");
    EXPECT_EQ(animator->getInteger("AnyAni"), 1);
}

TEST_F(AnimatorTest, ConditionedTransitionBlendsOverTheTargetsNormalisedTime) {
    // Both conditions must hold for the transition to start. Its duration is a share of the
    // target's length: 0.25 of B's 2 s is 0.5 s, or 30 frames.
    load({{"parameters", {{{"name", "Mode"}, {"type", "int"}}, {{"name", "Go"}, {"type", "trigger"}}}},
          {"layers",
           {{{"states",
              {{{"name", "A"}, {"clip", holdX("A", 0)}}, {{"name", "B"}, {"clip", holdX("B", 1, 2)}}}},
             {"transitions",
              {{{"from", "A"},
                {"to", "B"},
                {"duration", 0.25},
                {"conditions",
                 {{{"parameter", "Mode"}, {"mode", "greater"}, {"threshold", 2}},
                  {{"parameter", "Go"}, {"mode", "if"}}}}}}}}}}});
    World::get().step(1, kDt);
    animator->setInteger("Mode", 3);
    // Mode is 3 and passes "greater than 2", but three more frames change nothing until the
    // trigger comes too.
    World::get().step(3, kDt);
    EXPECT_EQ(animator->getCurrentState(0).name, "A");  // the trigger is missing
    animator->setTrigger("Go");
    // This frame starts the transition with the blend still at 0, so the 15 frames that follow
    // bring it to exactly one half: x lies midway between A at 0 and B at 1.
    World::get().step(1, kDt);
    ASSERT_TRUE(animator->isInTransition(0));
    EXPECT_EQ(animator->getNextState(0).name, "B");
    World::get().step(15, kDt);  // half of 0.25 × 2 s
    EXPECT_NEAR(x(), 0.5f, 1e-3f);
    World::get().step(15, kDt);
    EXPECT_FALSE(animator->isInTransition(0));
    EXPECT_EQ(animator->getCurrentState(0).name, "B");
    // B's time runs from the start of the blend, not from its end: 30 frames are 0.5 s, a quarter
    // of its 2 s clip.
    EXPECT_NEAR(animator->getCurrentState(0).normalizedTime, 0.25f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeAndAnyStateTransitions) {
    json hurt = {{{"parameter", "Hit"}, {"mode", "if"}}};
    // A duration of 0 switches states at once with no blend, so the tests below can name the
    // current state right after the frame that fires.
    load({{"parameters", {{{"name", "Hit"}, {"type", "bool"}}}},
          {"layers",
           {{{"states",
              {{{"name", "Draw"}, {"clip", holdX("Draw", 1, 0.5f, "once")}},
               {{"name", "Hold"}, {"clip", holdX("Hold", 2)}},
               {{"name", "Flinch"}, {"clip", holdX("Flinch", 3)}}}},
             {"transitions",
              {{{"from", "Draw"}, {"to", "Hold"}, {"hasExitTime", true}, {"exitTime", 0.8}, {"duration", 0}},
               {{"from", "Any"}, {"to", "Flinch"}, {"conditions", hurt}, {"duration", 0}}}}}}}});
    // The first step enters the state at time 0, so 24 steps give 23 frames of play: 0.383 / 0.5 =
    // 0.77.
    World::get().step(24, kDt);  // 0.38 s of the 0.5 s draw: not yet at 0.8
    EXPECT_EQ(animator->getCurrentState(0).name, "Draw");
    // Now 25 frames have played, 0.417 / 0.5 = 0.83, which is past the exit time.
    World::get().step(2, kDt);
    EXPECT_EQ(animator->getCurrentState(0).name, "Hold");
    // A bool stays set, unlike a trigger, so the condition still holds in each of the next frames.
    animator->setBool("Hit", true);
    World::get().step(3, kDt);
    // Held on: "Any" does not re-enter the state it is in, so Flinch keeps its time.
    EXPECT_EQ(animator->getCurrentState(0).name, "Flinch");
    // The first of the three frames enters Flinch at 0 and the other two move it on. Entering it
    // again each frame would hold the time at 0.
    EXPECT_NEAR(animator->getCurrentState(0).normalizedTime, 2 * kDt, 1e-4);
    EXPECT_NEAR(x(), 3.f, 1e-5f);
}

TEST_F(AnimatorTest, GunViewOpensAndClosesTheScope) {
    // A string loads the controller from its file instead of from inline data.
    load("gun_view");
    World::get().step(1, kDt);
    animator->play("ScopeOpen");
    // Half a second outlasts the opening clip. The state stays current after its end, with its
    // normalised time at 1 or more, and holds the open position.
    World::get().step(30, kDt);
    EXPECT_EQ(animator->getCurrentState(0).name, "ScopeOpen");
    EXPECT_GE(animator->getCurrentState(0).normalizedTime, 1.f);
    glm::vec3 open = go->transform().localPosition();
    EXPECT_NEAR(open.x, -0.12f, 1e-4f);

    // As with transitions, the fade length is a share of the target clip, so 0.5 means 12 frames
    // here and not half a second.
    animator->crossFade("ScopeClose", 0.5f);  // 0.2 s of the 0.4 s clip
    World::get().step(12, kDt);
    EXPECT_EQ(animator->getCurrentState(0).name, "ScopeClose");
    EXPECT_NEAR(animator->getCurrentState(0).normalizedTime, 0.5f, 1e-3f);
    // 24 frames since the fade began are the full 0.4 s, so the view is back at its resting x.
    World::get().step(12, kDt);
    EXPECT_NEAR(go->transform().localPosition().x, 0.f, 1e-4f);
}

TEST_F(AnimatorTest, FrozenGameStopsTheAnimatorUnlessItRunsOnRealTime) {
    load({{"layers", {{{"states", {{{"name", "Idle"}, {"clip", holdX("Idle", 5, 2)}}}}}}}});
    World::get().step(1, kDt);
    Time::setTimeScale(0);
    World::get().step(30, kDt);
    // The single step before the freeze only entered the state, so the time is still exactly 0 and
    // 30 frozen frames add nothing.
    EXPECT_EQ(animator->getCurrentState(0).normalizedTime, 0.f);
    animator->unscaledTime = true;
    // The time scale is still 0, but these 30 frames now count as 0.5 s of real time, a quarter of
    // the 2 s clip.
    World::get().step(30, kDt);
    EXPECT_NEAR(animator->getCurrentState(0).normalizedTime, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotSample) {
    load({{"layers", {{{"states", {{{"name", "Idle"}, {"clip", holdX("Idle", 5)}}}}}}}});
    animator->setEnabled(false);
    World::get().step(3, kDt);
    // Exactly 0 shows that no pose was written at all while the animator was off.
    EXPECT_EQ(x(), 0.f);
    animator->setEnabled(true);
    World::get().step(1, kDt);
    EXPECT_NEAR(x(), 5.f, 1e-5f);
}

TEST_F(AnimatorTest, PlayAtNormalisedTimeAndMissingNamesAreLogged) {
    load({{"parameters", {{{"name", "AnyAni"}, {"type", "int"}}}},
          {"layers", {{{"states", {{{"name", "Idle"}, {"clip", holdX("Idle", 1, 2)}}}}}}}});
    // The jump takes effect inside the call, before any step, which is why the time can be read
    // back on the next line.
    animator->play("Idle", 0, 0.5f);
    EXPECT_NEAR(animator->getCurrentState(0).normalizedTime, 0.5f, 1e-5f);
    // 0.1 s of a 2 s clip adds 0.05 to the starting 0.5.
    World::get().step(6, kDt);
    EXPECT_NEAR(animator->getCurrentState(0).normalizedTime, 0.55f, 1e-4f);

    log::clearHistory();
    // None of these three calls may throw or disturb the running state: an unknown state, an
    // unknown parameter, and a bool written to an int parameter.
    animator->play("Sprint");
    animator->setInteger("Speed", 1);
    animator->setBool("AnyAni", true);
    EXPECT_TRUE(log::contains("no state \"Sprint\""));
    EXPECT_TRUE(log::contains("no parameter \"Speed\""));
    EXPECT_TRUE(log::contains("\"AnyAni\" is of another type"));
    EXPECT_EQ(animator->getCurrentState(0).name, "Idle");
}

TEST_F(AnimatorTest, BrokenControllersAreRefusedWithTheirPlace) {
    struct Case {
        json controller;
        // Path to the faulty element inside the controller, compared in full; empty when the
        // controller as a whole is refused.
        const char* where;
        // A part of the message that must appear in it, so the rest of the wording is free to
        // change.
        const char* reason;
    } cases[] = {
        {{{"layers", json::array()}}, "", "non-empty \"layers\""},
        {{{"layers",
           {{{"states", {{{"name", "A"}}}},
             {"transitions", {{{"from", "A"}, {"to", "Z"}, {"hasExitTime", true}}}}}}}},
         "/layers/0/transitions/0",
         "no state named \"Z\""},
        {{{"layers",
           {{{"states", {{{"name", "A"}}, {{"name", "B"}}}},
             {"transitions", {{{"from", "A"}, {"to", "B"}}}}}}}},
         "/layers/0/transitions/0",
         "conditions or an exit time"},
        {{{"layers",
           {{{"states", {{{"name", "A"}}, {{"name", "B"}}}},
             {"transitions", {{{"from", "A"}, {"to", "B"}, {"conditions", {{{"parameter", "Nope"}}}}}}}}}}},
         "/layers/0/transitions/0/conditions/0",
         "no parameter named \"Nope\""},
        {"no_such_controller", "", "animation file not found"},
    };
    for (auto& c : cases) {
        // Adds the controller's text to failures, since the cases share the same checks.
        SCOPED_TRACE(c.controller.dump());
        try {
            load(c.controller);
            // Unlike FAIL() this does not leave the test, so the remaining controllers are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.where, c.where);
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// Scene files put both kinds on objects: the rifle's clips inline, GunView's controller by
// file name.
TEST(AnimationInScenes, SceneFileCreatesAnimatedObjects) {
    log::setEcho(false);
    World::get().reset();
    const char* scene = R"({"name": "range", "objects": [
      {"name": "Rifle", "children": [{"name": "Bolt"}], "components": [
        {"type": "Animation", "clip": "Idle", "clips": [
          {"name": "Idle", "wrapMode": "loop", "tracks": [
            {"path": "Bolt", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0, 0]}]}]},
          {"name": "Bolt", "tracks": [
            {"path": "Bolt", "property": "localPosition", "interpolation": "smooth",
             "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.4, "value": [0, 0, -0.08]}]}]}]}]},
      {"name": "GunView", "components": [{"type": "Animator", "controller": "gun_view"}]}]})";
    // Preparing reads and checks the scene and throws on bad data; adopting then puts the finished
    // objects into the active scene. Lookups by name come after both.
    auto prepared = prepareScene(json::parse(scene), "range.json");
    adoptPrepared(*prepared, World::get().activeScene());
    auto* rifle = GameObject::find("Rifle")->getComponent<Animation>();
    auto* gunView = GameObject::find("GunView")->getComponent<Animator>();
    ASSERT_TRUE(rifle && gunView);
    World::get().step(1, kDt);
    EXPECT_TRUE(rifle->isPlaying("Idle"));  // played automatically
    rifle->crossFade("Bolt", 0.1f);
    // Half a second covers the 0.1 s fade and the 0.4 s clip. The clip plays once, so its last key
    // stays as the bolt's pose.
    World::get().step(30, kDt);
    EXPECT_NEAR(GameObject::find("Rifle/Bolt")->transform().localPosition().z, -0.08f, 1e-4f);
    EXPECT_EQ(gunView->getCurrentState(0).name, "Idle");
    EXPECT_TRUE(gunView->hasState(0, "ScopeOpen") && gunView->hasState(0, "ScopeClose"));

    json bad = json::parse(scene);
    // Spoils the second key of the rifle's second clip and leaves the rest of the scene valid.
    bad["objects"][0]["components"][0]["clips"][1]["tracks"][0]["keys"][1]["t"] = -1;
    try {
        prepareScene(bad, "range.json");
        FAIL() << "a negative key time was accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file, "range.json");
        // The full place also holds the path from the scene's root down to the component, so just
        // its tail is searched for.
        EXPECT_NE(e.where.find("clips/1/tracks/0/keys/1/t"), std::string::npos) << e.where;
    }
}

}  // namespace
