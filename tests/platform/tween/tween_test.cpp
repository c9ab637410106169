/*
 * Checks the easing curves as plain functions, then runs tweens of scale, position, rotation,
 * alpha and bare values on live objects. A tween is started by a call that returns a handle, on
 * which easing, delay, time mode and completion are chained. Nothing moves until the world is
 * stepped, so each test counts frames of a sixtieth of a second to reach a known moment.
 * Completion, cancellation and destroyed targets are checked through callbacks and the count of
 * running tweens.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"

using namespace engine;
namespace tw = platform::tween;

namespace {

// Durations turn into frame counts with this: 15 steps are 0.25 s, which is halfway through a
// tween of 0.5 s.
constexpr double kDt = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The reset gives each test an empty world, so that objects left by an earlier one cannot
        // take part.
        World::get().reset();
    }
};

TEST(Easing, ValuesOfTheCurves) {
    // The in and out forms mirror each other, so 1.0876975 for OutBack at one half gives 1 -
    // 1.0876975 = -0.0876975 for InBack. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375. The values
    // at 0 and 1 matter most, as a tween must begin and end exactly on its poses.
    struct Case {
        tw::Ease ease;
        float t, expected;
    } cases[] = {
        {tw::Ease::OutBack, 0.f, 0.f},          {tw::Ease::OutBack, 0.5f, 1.0876975f},
        {tw::Ease::OutBack, 1.f, 1.f},          {tw::Ease::InBack, 0.5f, -0.0876975f},
        {tw::Ease::OutQuad, 0.5f, 0.75f},       {tw::Ease::OutQuad, 0.25f, 0.4375f},
        {tw::Ease::InQuad, 0.5f, 0.25f},        {tw::Ease::InOutQuad, 0.25f, 0.125f},
        {tw::Ease::Linear, 0.3f, 0.3f},         {tw::Ease::OutCubic, 0.5f, 0.875f},
        {tw::Ease::InOutCubic, 0.75f, 0.9375f}, {tw::Ease::OutSine, 1.f / 3, 0.5f},
        {tw::Ease::InExpo, 0.5f, 0.03125f},     {tw::Ease::OutExpo, 0.5f, 0.96875f},
        {tw::Ease::OutBounce, 0.5f, 0.765625f}, {tw::Ease::OutBounce, 1.f, 1.f},
        {tw::Ease::OutElastic, 1.f, 1.f},       {tw::Ease::OutElastic, 0.f, 0.f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(tw::ease(c.ease, c.t), c.expected, 1e-5f) << tw::easeName(c.ease) << " at " << c.t;
    EXPECT_GT(tw::ease(tw::Ease::OutElastic, 0.1f), 1.f);  // the spring overshoots early
}

TEST(Easing, NamesInSceneFiles) {
    auto ctx = liveContext("menu.json");
    EXPECT_EQ(fromJson<tw::Ease>("outBack", ctx), tw::Ease::OutBack);
    EXPECT_EQ(toJson(tw::Ease::InOutSine), "inOutSine");
    // An unknown name is an error and does not fall back to the default easing.
    EXPECT_THROW(fromJson<tw::Ease>("wobbly", ctx), DataError);
}

TEST_F(TweenTest, OutQuadIsTheDefault) {
    auto* go = GameObject::create("Item");
    EXPECT_EQ(tw::scale(*go, glm::vec3(1), 0.5f).ease(), tw::Ease::OutQuad);
}

TEST_F(TweenTest, RealTimeTweenRunsWhileFrozenAndScaledOneStandsStill) {
    auto* real = GameObject::create("ResultItem");
    auto* scaled = GameObject::create("MenuItem");
    real->transform().setLocalScale(glm::vec3(0));
    scaled->transform().setLocalScale(glm::vec3(0));
    bool realDone = false;
    tw::scale(*real, glm::vec3(1), 0.5f).setEase(tw::Ease::OutBack).setIgnoreTimeScale().setOnComplete([&] {
        realDone = true;
    });
    tw::scale(*scaled, glm::vec3(1), 0.5f).setEase(tw::Ease::Linear);
    Time::setTimeScale(0);
    World::get().step(15, kDt);
    EXPECT_NEAR(real->transform().localScale().x, 1.0876975f, 1e-4f);  // out-back overshoot halfway
    World::get().step(15, kDt);
    EXPECT_TRUE(realDone);
    // Compared exactly: the last step has to set the target itself and not a rounded curve value.
    EXPECT_EQ(real->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(scaled->transform().localScale(), glm::vec3(0));

    Time::setTimeScale(1);
    World::get().step(15, kDt);
    // The scaled tween is exactly halfway after 15 running frames, which proves that the 30 frozen
    // ones were not counted.
    EXPECT_NEAR(scaled->transform().localScale().y, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DelayThenValueThenCompletionOnce) {
    auto* bar = GameObject::create("LoadingBar");
    std::vector<float> seen;
    int completions = 0;
    tw::value(*bar, 0, 1, 0.3f, [&](float v) { seen.push_back(v); })
        .setEase(tw::Ease::Linear)
        .setDelay(0.2f)
        .setOnComplete([&] { completions++; });
    // The delay is 12 frames, so after 11 the callback must not have run, not even with the
    // starting value.
    World::get().step(11, kDt);
    EXPECT_TRUE(seen.empty());
    World::get().step(10, kDt);
    ASSERT_FALSE(seen.empty());
    // After 21 frames, 0.35 s have passed. Taking off the 0.2 s delay leaves 0.15 s, half of the
    // 0.3 s duration.
    EXPECT_NEAR(seen.back(), 0.5f, 1e-3f);
    World::get().step(20, kDt);
    EXPECT_EQ(seen.back(), 1.f);
    // The tween ends near frame 30 of 41, so the frames left over would expose a second
    // completion.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tw::runningCount(), 0);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsQuietly) {
    auto* coin = GameObject::create("Coin");
    auto* panel = GameObject::create("Panel");
    auto* group = panel->addComponent<ui::CanvasGroup>();
    bool called = false;
    tw::moveLocal(*coin, {0, 100, 0}, 0.1f).setOnComplete([&] { called = true; });
    tw::alpha(*group, 0, 0.5f).setOnComplete([&] { called = true; });
    World::get().step(2, kDt);
    destroy(coin);
    // Only the component goes here, while its panel lives on. A tween has to notice the loss of
    // either kind of target.
    destroy(group);
    // Cleared after the two are destroyed, so that the check below sees only what the tweens log.
    log::clearHistory();
    // Long enough for both tweens to have finished, had their targets lived.
    World::get().step(30, kDt);
    EXPECT_FALSE(called);
    EXPECT_EQ(tw::runningCount(), 0);
    EXPECT_TRUE(log::history().empty());
}

TEST_F(TweenTest, CancelByObjectLeavesOthersRunning) {
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    bool aDone = false, bDone = false;
    tw::scale(*a, glm::vec3(2), 0.2f).setOnComplete([&] { aDone = true; });
    // A second tween on the same object shows that cancelling by object ends all of its tweens,
    // and not just one.
    tw::moveLocal(*a, glm::vec3(5), 0.2f);
    tw::scale(*b, glm::vec3(2), 0.2f).setOnComplete([&] { bDone = true; });
    World::get().step(3, kDt);
    tw::cancel(*a);
    EXPECT_FALSE(tw::isTweening(*a));
    EXPECT_TRUE(tw::isTweening(*b));
    World::get().step(20, kDt);
    EXPECT_FALSE(aDone);
    EXPECT_TRUE(bDone);
    // Cancelling leaves the scale where it stood and does not jump to the target.
    EXPECT_LT(a->transform().localScale().x, 2.f);
}

TEST_F(TweenTest, LocalRotationTakesTheShortWay) {
    auto* model = GameObject::create("RifleModel");
    model->transform().setLocalEulerAngles({0, 350, 0});
    tw::rotateLocal(*model, glm::vec3(0, 10, 0), 0.3f).setEase(tw::Ease::Linear);
    World::get().step(9, kDt);  // halfway
    glm::vec3 fwd = model->transform().localRotation() * glm::vec3(0, 0, 1);
    // From 350 to 10 degrees the short way passes through 0, so halfway the model faces straight
    // ahead. The long way would be at 180 here, with z at -1.
    EXPECT_NEAR(fwd.z, 1.f, 1e-4f);
    World::get().step(10, kDt);
    EXPECT_NEAR(model->transform().localEulerAngles().y, 10.f, 1e-2f);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    auto* go = GameObject::create("Hand");
    tw::scale(*go, glm::vec3(2), 0.1f).setOnComplete([go] {
        // The new tween is added while the running ones are being stepped, so the list of tweens
        // has to bear growing during that pass.
        tw::scale(*go, glm::vec3(3), 0.1f).setEase(tw::Ease::Linear);
    });
    World::get().step(6, kDt);
    // Exactly 2 also means that the follow-up tween has not moved the object in the frame that
    // started it.
    EXPECT_EQ(go->transform().localScale().x, 2.f);
    World::get().step(7, kDt);
    EXPECT_EQ(go->transform().localScale().x, 3.f);
}

}  // namespace
