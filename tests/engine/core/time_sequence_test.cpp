// Scaled and real time, fixed steps, and timed sequences.
#include <gmock/gmock.h>

#include <memory>

#include "engine/core/probe.h"

using namespace engine;
using probe::journal;
using probe::Probe;
using ::testing::ElementsAre;

namespace {

class TimeTest : public probe::WorldTest {};

struct ScaleCase {
    float scale;
    double scaledTime;
    int fixedSteps;
};

TEST_F(TimeTest, TimeScaleDrivesScaledTimeAndFixedSteps) {
    // One second of 1/60 frames; the fixed step is 0.02 s and must not drift at 1/60.
    for (ScaleCase c : {ScaleCase{1.f, 1.0, 50}, ScaleCase{0.5f, 0.5, 25}, ScaleCase{0.f, 0.0, 0}}) {
        SCOPED_TRACE(c.scale);
        World::get().reset();
        journal().clear();
        GameObject::create("Clock")->addComponent<Probe>();
        Time::setTimeScale(c.scale);
        world().step(60);
        EXPECT_NEAR(Time::time(), c.scaledTime, 1e-6);
        EXPECT_NEAR(Time::realTime(), 1.0, 1e-6);
        EXPECT_EQ(probe::count("p:fixed"), size_t(c.fixedSteps));
        EXPECT_EQ(probe::count("p:update"), 60u);
    }
}

TEST_F(TimeTest, ScaledWaitsStandStillWhilePausedAndRealTimeWaitsRunOn) {
    auto* p = GameObject::create("Timer")->addComponent<Probe>();
    p->logUpdates = false;
    bool scaledDone = false, realDone = false;
    p->startSequence("Scaled", [](bool& done) -> Task {
        co_await wait(0.5);
        done = true;
    }(scaledDone));
    p->startSequence("Real", [](bool& done) -> Task {
        co_await wait_realtime(0.5);
        done = true;
    }(realDone));
    Time::setTimeScale(0);
    world().step(60);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);

    Time::setTimeScale(1);
    world().step(29);
    EXPECT_FALSE(scaledDone);
    world().step(2);
    EXPECT_TRUE(scaledDone);
}

TEST_F(TimeTest, SlowMotionStretchesScaledWaits) {
    auto* p = GameObject::create("Timer")->addComponent<Probe>();
    p->logUpdates = false;
    Time::setTimeScale(0.5f);
    p->startSequence("Blink", p->Blink(0.5f));
    world().step(58);  // 0.5 s scaled is 1 s real
    EXPECT_EQ(probe::count("p:blink off"), 0u);
    world().step(3);
    EXPECT_EQ(probe::count("p:blink off"), 1u);
}

TEST_F(TimeTest, SequencesByNameRunSideBySideAndStopTogether) {
    auto* p = GameObject::create("Sky")->addComponent<Probe>();
    p->logUpdates = false;
    p->startSequence("Thunder", p->Blink(1));
    p->startSequence("Thunder", p->Blink(1));
    p->startSequence("Rain", p->Blink(1));
    EXPECT_EQ(probe::count("p:blink on"), 3u);  // each ran to its first wait at once
    EXPECT_EQ(p->runningSequences("Thunder"), 2);

    p->stopSequence("Thunder");
    EXPECT_EQ(p->runningSequences("Thunder"), 0);
    EXPECT_EQ(p->runningSequences("Rain"), 1);
    world().step(70);
    EXPECT_EQ(probe::count("p:blink off"), 1u);
}

TEST_F(TimeTest, SequencesEndWithTheirObject) {
    struct Way {
        const char* name;
        void (*end)(GameObject*);
    };
    const Way ways[] = {
        {"deactivated", [](GameObject* g) { g->setActive(false); }},
        {"destroyed", [](GameObject* g) { destroy(g); }},
        {"scene unloaded", [](GameObject*) { World::get().replaceActiveScene("next", -1); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        World::get().reset();
        journal().clear();
        GameObject* go = GameObject::create("Sky");
        auto* p = go->addComponent<Probe>();
        p->logUpdates = false;
        p->startSequence("Thunder", p->Blink(0.1f));
        w.end(go);
        world().step(20);
        EXPECT_EQ(probe::count("p:blink off"), 0u);
        EXPECT_EQ(world().sequenceCount(), 0u);
    }
}

TEST_F(TimeTest, NestedSequencesRunToTheirEndBeforeTheOuterGoesOn) {
    auto* p = GameObject::create("Cut")->addComponent<Probe>();
    p->logUpdates = false;
    p->startSequence("Outer", [](Probe* self) -> Task {
        self->note("outer begins");
        co_await self->Blink(0.1f);
        self->note("outer ends");
    }(p));
    world().step(10);
    EXPECT_THAT(journal(), ElementsAre("p:awake", "p:enable", "p:outer begins", "p:blink on", "p:start",
                                       "p:blink off", "p:outer ends"));
}

// A wait on a predicate that holds an object keeps exactly one count of it for as long as the
// sequence waits, and gives it back when the sequence ends or is stopped. (The menu's loading
// bar once waited on a lambda written inside co_await, which GCC 12 miscompiles: the count
// went one too low and the bar's image was freed under the menu at the scene change.)
TEST_F(TimeTest, APredicateWaitHoldsWhatItCapturesOnce) {
    auto* p = GameObject::create("Loading")->addComponent<Probe>();
    p->logUpdates = false;
    auto bar = std::make_shared<float>(0.f);
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "ran out");
        *bar = 0.f;
        p->startSequence("Fill", [](std::shared_ptr<float> fill) -> Task {
            auto full = [fill] { return *fill >= 1.f; };
            co_await wait_until(full);
        }(bar));
        world().step(2);
        EXPECT_EQ(p->runningSequences("Fill"), 1);
        EXPECT_EQ(bar.use_count(), 4) << "ours, the sequence's, its predicate's and the wait's";
        if (stopped) p->stopSequence("Fill");
        *bar = 1.f;
        world().step(2);
        EXPECT_EQ(p->runningSequences("Fill"), 0);
        EXPECT_EQ(bar.use_count(), 1);
    }
}

TEST_F(TimeTest, DelayedInvokeWaitsScaledTimeOrRealTime) {
    auto* p = GameObject::create("Ads")->addComponent<Probe>();
    p->logUpdates = false;
    int scaled = 0, real = 0;
    p->invoke([&] { scaled++; }, 0.5);
    p->invoke([&] { real++; }, 0.5, true, "adadelay");
    Time::setTimeScale(0);
    world().step(40);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::setTimeScale(1);
    world().step(40);
    EXPECT_EQ(scaled, 1);
}

}  // namespace
