// Making objects from prefabs and copying live objects at run time.
#include "engine/data/prefab.h"

#include <gmock/gmock.h>

#include "engine/core/probe.h"

using namespace engine;
using probe::journal;
using probe::Probe;
using probe::ProbeMarker;

namespace {

class Prefabs : public probe::WorldTest {};

TEST_F(Prefabs, APrefabInstanceIsActiveAwakeAndPlaced) {
    GameObject* holder = GameObject::create("Holder");
    // The holder is moved and turned so that world and local placement give different results.
    // Read as local to it, (5, 0, 10) would end up at (15, 0, -5); the checks below expect the
    // world position itself.
    holder->transform().setPosition({5, 0, 0});
    holder->transform().setEulerAngles({0, 90, 0});
    glm::quat facing = Transform::eulerToQuat({0, 180, 0});
    GameObject* s = instantiate("soldier", {5, 0, 10}, facing, holder);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), holder);
    EXPECT_TRUE(s->activeInHierarchy());
    auto* p = s->getComponent<Probe>();
    // awake has run before instantiate returns, with the prefab's internal references already in
    // place.
    EXPECT_TRUE(p->awoken());
    EXPECT_TRUE(p->targetSetInAwake);
    EXPECT_EQ(p->target.get(), s->findChild("Model/Spine1"));
    glm::vec3 pos = s->transform().position();
    EXPECT_NEAR(glm::distance(pos, glm::vec3(5, 0, 10)), 0.f, 1e-4);
    // A turn of 180 degrees about Y faces -Z. Had the holder's 90 degrees been added to it, the
    // soldier would face -X.
    EXPECT_NEAR(glm::dot(s->transform().forward(), glm::vec3(0, 0, -1)), 1.f, 1e-4);
    EXPECT_EQ(s->name(), "Soldier(Clone)");

    // Each instance is its own: references stay inside it.
    GameObject* s2 = instantiate("soldier", {}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(s2->getComponent<Probe>()->target.get(), s2->findChild("Model/Spine1"));
    EXPECT_EQ(s2->parent(), nullptr);
}

TEST_F(Prefabs, NestedPrefabsTakeTheOuterOverrides) {
    GameObject* squad = instantiate("squad", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(squad, nullptr);
    GameObject* lead = squad->findChild("Lead");
    GameObject* second = squad->findChild("Soldier");
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(second, nullptr);
    auto* p = second->getComponent<Probe>();
    EXPECT_EQ(p->label, "second");
    EXPECT_EQ(p->peer.get(), lead->getComponent<Probe>());  // the override won over the prefab's "."
    // Overriding peer leaves the other reference alone: target still resolves inside this soldier,
    // not inside the lead.
    EXPECT_EQ(p->target.get(), second->findChild("Model/Spine1"));
    EXPECT_NEAR(second->transform().localPosition().x, 2.f, 1e-5);
}

TEST_F(Prefabs, CopiesRemapReferencesInsideAndKeepThoseOutside) {
    GameObject* outside = GameObject::create("Radar");
    auto* outsideProbe = outside->addComponent<Probe>();
    outsideProbe->logUpdates = false;
    GameObject* original = GameObject::create("Truck");
    GameObject* wheel = GameObject::create("Wheel", original);
    wheel->addComponent<ProbeMarker>()->id = 4;
    auto* p = original->addComponent<Probe>();
    p->logUpdates = false;
    p->label = "truck";
    p->count = 12;
    p->values = {3, 4};
    // One reference points inside the copied tree and the next one outside it; only the first may
    // change in the copy.
    p->target = wheel;
    p->peer = outsideProbe;
    p->onFire.persistent.push_back({wheel, wheel->path(), "GameObject", "SetActive", false, false});
    // This listener has a path but no object. The copy keeps it in the list with an empty target,
    // and invoking the event passes over it.
    p->onFire.persistent.push_back({nullptr, "Scrapyard", "GameObject", "SetActive", true, false});  // target gone
    // The component was added to a live object, so it is already awake when it is disabled; the
    // copy has to be awake and disabled too.
    p->setEnabled(false);
    GameObject::create("Spare", original)->setActive(false);

    journal().clear();
    GameObject* copy = instantiate(original, {0, 0, 30}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* c = copy->getComponent<Probe>();
    EXPECT_EQ(c->label, "truck");
    EXPECT_EQ(c->count, 12);
    EXPECT_EQ(c->values, p->values);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(c->awoken());
    // The reference now leads to the copy's own wheel, while peer below still leads to the same
    // outside probe as the original's.
    EXPECT_EQ(c->target.get(), copy->findChild("Wheel"));
    EXPECT_EQ(c->peer.get(), outsideProbe);
    EXPECT_EQ(copy->findChild("Wheel")->getComponent<ProbeMarker>()->id, 4);
    EXPECT_FALSE(copy->findChild("Spare")->activeSelf());
    EXPECT_NEAR(copy->transform().position().z, 30.f, 1e-5);

    ASSERT_EQ(c->onFire.persistent.size(), 2u);
    EXPECT_FALSE(c->onFire.persistent[1].target);
    // Invoked on the copy only. If the listener still held the original wheel, that one would be
    // hidden and the copy's would stay shown.
    c->onFire.invoke();
    EXPECT_FALSE(copy->findChild("Wheel")->activeSelf());
    EXPECT_TRUE(wheel->activeSelf());  // the event was rebound to the copy's wheel

    // The cast selects the overload that copies a live object; a null original gives a null
    // result.
    EXPECT_EQ(instantiate(static_cast<GameObject*>(nullptr), {}, glm::quat(1, 0, 0, 0)), nullptr);
}

}  // namespace
