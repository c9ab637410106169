// The behaviour lifecycle: which hooks run, how often and in which order.
#include <gmock/gmock.h>

#include "engine/core/probe.h"

using namespace engine;
using probe::journal;
using probe::Probe;
using ::testing::ElementsAre;

namespace {

class Lifecycle : public probe::WorldTest {};

// Adding a component to an active object runs awake and enable inside the call, before any frame;
// start waits for the first frame.
TEST_F(Lifecycle, HooksRunInOrderAndOnlyAsOftenAsTheyShould) {
    GameObject* go = GameObject::create("Soldier");
    go->addComponent<Probe>();
    EXPECT_THAT(journal(), ElementsAre("p:awake", "p:enable"));

    journal().clear();
    world().frame(1.0 / 60);  // 1/60 s of scaled time owes no 0.02 s step yet
    world().frame(1.0 / 60);
    // After two frames the scaled time is 0.0333 s, so exactly one 0.02 s step falls due. It lands
    // in the second frame, and fixed runs ahead of that frame's update.
    EXPECT_THAT(journal(), ElementsAre("p:start", "p:update", "p:late", "p:fixed", "p:update", "p:late"));

    journal().clear();
    auto* p = go->getComponent<Probe>();
    p->setEnabled(false);
    world().frame(1.0 / 60);
    p->setEnabled(true);
    EXPECT_THAT(journal(), ElementsAre("p:disable", "p:enable"));  // no second awake or start

    journal().clear();
    destroy(go);
    EXPECT_TRUE(journal().empty());  // removal waits for the end of the frame
    // Silences the per-frame hooks, so the exact list below holds only the removal hooks, whether
    // or not the object still updates in its last frame.
    p->logUpdates = false;
    world().frame(1.0 / 60);
    EXPECT_THAT(journal(), ElementsAre("p:disable", "p:destroy"));
    EXPECT_EQ(probe::alive(), 0);
}

TEST_F(Lifecycle, HidingAParentReachesItsChildren) {
    GameObject* parent = GameObject::create("Panel");
    GameObject* child = GameObject::create("Button", parent);
    auto* p = child->addComponent<Probe>();
    p->logUpdates = false;
    world().frame(1.0 / 60);
    journal().clear();

    parent->setActive(false);
    // Hiding the parent changes only the child's effective state; its own flag stays set, which is
    // why showing the parent again is enough to enable it.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    world().frame(1.0 / 60);
    parent->setActive(true);
    EXPECT_THAT(journal(), ElementsAre("p:disable", "p:enable"));
}

TEST_F(Lifecycle, AnObjectCreatedHiddenAwakesOnlyWhenShown) {
    GameObject* go = GameObject::create("Hidden");
    go->setActive(false);
    auto* p = go->addComponent<Probe>();
    p->logUpdates = false;
    world().step(3);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(p->awoken());

    go->setActive(true);
    world().frame(1.0 / 60);
    EXPECT_THAT(journal(), ElementsAre("p:awake", "p:enable", "p:start"));
}

TEST_F(Lifecycle, ADisabledBehaviourAwakesButDoesNotStartOrUpdate) {
    // Built outside the scene so the component can be disabled first; on a live object
    // addComponent would already have run enable.
    auto go = GameObject::createDetached("Gun");
    auto* p = go->addComponent<Probe>();
    p->setEnabled(false);
    world().activeScene().adoptRoot(std::move(go));
    world().step(3);
    EXPECT_THAT(journal(), ElementsAre("p:awake"));
}

}  // namespace
