// Finding objects by name, path, sibling index, tag and type.
#include <gmock/gmock.h>

#include "engine/core/probe.h"

using namespace engine;
using probe::Probe;

namespace {

// Looks objects up by name, path, sibling index, tag and type in a small tree built before each
// test. Player holds a camera with two objects named Gun, and an inactive Hidden that shares
// Player's tag and gun1's component type, so a search that fails to skip inactive objects finds
// one too many. Keep and its child Radio stand for objects that survive a scene load.
class Find : public probe::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        player = GameObject::create("Player");
        player->setTag("Player");
        camera = GameObject::create("Main Camera", player);
        gun0 = GameObject::create("Gun", camera);
        gun1 = GameObject::create("Gun", camera);
        gun1->addComponent<Probe>()->logUpdates = false;
        hidden = GameObject::create("Hidden", player);
        hidden->setTag("Player");
        hidden->addComponent<Probe>()->logUpdates = false;
        hidden->setActive(false);
        GameObject* keep = GameObject::create("Keep");
        dontDestroyOnLoad(keep);
        GameObject::create("Radio", keep);
    }

public:
    // Public because the test's table forms pointers such as &Find::player, which a derived class
    // may not do for a protected member.
    GameObject *player, *camera, *gun0, *gun1, *hidden;
};

TEST_F(Find, ByNamePathAndSiblingIndex) {
    struct Case {
        const char* query;
        // A member pointer names the expected object; this->* fetches its value when the case
        // runs.
        GameObject* Find::*expected;
    };
    const Case cases[] = {
        {"Player", &Find::player},
        {"Main Camera", &Find::camera},
        {"Player/Main Camera/Gun", &Find::gun0},
        {"Player/Main Camera/Gun[1]", &Find::gun1},
        {"Gun", &Find::gun0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(GameObject::find(c.query), this->*c.expected);
    }
    EXPECT_EQ(GameObject::find("Hidden"), nullptr);  // find sees active objects only
    EXPECT_EQ(GameObject::findPath("Player/Hidden"), hidden);
    // Indexes count from 0, so two Guns end at [1].
    EXPECT_EQ(GameObject::findPath("Player/Main Camera/Gun[2]"), nullptr);
    EXPECT_EQ(camera->findChild("Gun[1]"), gun1);
    EXPECT_EQ(gun1->path(), "Player/Main Camera/Gun[1]");
    EXPECT_NE(GameObject::find("Keep/Radio"), nullptr);  // surviving objects are searched too
}

TEST_F(Find, ByTagAndType) {
    EXPECT_EQ(GameObject::findWithTag("Player"), player);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(GameObject::findWithTag("Enemy"), nullptr);
    EXPECT_EQ(findObjectOfType<Probe>(), gun1->getComponent<Probe>());
    EXPECT_EQ(findObjectsOfType<Probe>().size(), 1u);
    // Passing true adds inactive objects, here the Probe on Hidden.
    EXPECT_EQ(findObjectsOfType<Probe>(true).size(), 2u);

    // A base type finds every kind below it; a sibling type is never mistaken for another.
    gun0->addComponent<probe::ProbeMarker>();
    gun0->addComponent<Probe>()->logUpdates = false;
    EXPECT_EQ(gun0->getComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(gun0->getComponent<probe::ProbeMarker>(), gun0->components()[0].get());
    EXPECT_EQ(gun0->getComponent<Probe>(), gun0->components()[1].get());
    EXPECT_EQ(gun0->getComponent<probe::ProbeKeeper>(), nullptr);
    // gun0 now has a Probe as well; left active, it would be found after gun1 is gone.
    gun0->setActive(false);

    destroy(gun1);
    // The frame lets the destruction take effect before the checks.
    world().frame(1.0 / 60);
    EXPECT_EQ(findObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(GameObject::find("Player/Main Camera/Gun[1]"), nullptr);
}

}  // namespace
