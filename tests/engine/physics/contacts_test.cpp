// Trigger and collision reports: who hears what, and when.
#include "physics_fixture.h"

namespace physics_test {
namespace {

std::vector<std::string>* g_events = nullptr;
int g_frame = 0;

class ContactLog : public Behaviour {
public:
    void note(const std::string& what, const std::string& other) {
        g_events->push_back(std::to_string(g_frame) + " " + gameObject().name() + " " + what + " " + other);
    }
    void onTriggerEnter(Collider& o) override { note("enter", o.gameObject().name()); }
    void onTriggerStay(Collider& o) override { note("stay", o.gameObject().name()); }
    void onTriggerExit(Collider& o) override { note("exit", o.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        note("hit", c.gameObject->name());
        last = c;
    }
    Collision last;
};

enum class Mover { KinematicBody, Scenery, Controller };

struct ContactCase {
    const char* name;
    Mover mover;
    // One op per frame: a number moves the mover to that x; "hide", "destroy", "off"
    // (collider disabled) or "show" act on the mover; "vhide" hides the volume; "wait" only steps.
    std::vector<std::string> ops;
    std::vector<std::string> expected;
};

class TriggerSequences : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(TriggerSequences, ReportsEnterStayAndExit) {
    const ContactCase& tc = GetParam();
    std::vector<std::string> events;
    g_events = &events;
    g_frame = 0;

    auto* volume = box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    volume->addComponent<ContactLog>();
    auto* mover = GameObject::create("Mover");
    mover->transform().setPosition({5, 0, 0});
    Collider* moverCollider = nullptr;
    CharacterController* cc = nullptr;
    if (tc.mover == Mover::Controller) {
        cc = mover->addComponent<CharacterController>();
        moverCollider = cc;
    } else {
        if (tc.mover == Mover::KinematicBody) mover->addComponent<Rigidbody>()->setKinematic(true);
        auto* s = mover->addComponent<SphereCollider>();
        s->radius = 0.5f;
        moverCollider = s;
    }
    mover->addComponent<ContactLog>();

    for (auto& op : tc.ops) {
        g_frame++;
        if (op == "hide")
            mover->setActive(false);
        else if (op == "show")
            mover->setActive(true);
        else if (op == "destroy")
            destroy(mover);
        else if (op == "off")
            moverCollider->setEnabled(false);
        else if (op == "vhide")
            volume->setActive(false);
        else if (op == "wait") {
        } else if (cc)
            cc->move(glm::vec3(std::stof(op), 0, 0) - mover->transform().position());
        else
            mover->transform().setPosition({std::stof(op), 0, 0});
        step();
    }
    EXPECT_EQ(events, tc.expected);
    g_events = nullptr;
}

const std::vector<std::string> kThrough = {
    "2 Volume enter Mover", "2 Mover enter Volume", "3 Volume stay Mover", "3 Mover stay Volume",
    "4 Volume stay Mover",  "4 Mover stay Volume",  "5 Volume exit Mover", "5 Mover exit Volume"};

INSTANTIATE_TEST_SUITE_P(
    Contacts, TriggerSequences,
    ::testing::Values(
        ContactCase{
            "KinematicBodyPassesThrough", Mover::KinematicBody, {"5", "0", "0.5", "-0.5", "-5"}, kThrough},
        ContactCase{"MovedSceneryPassesThrough", Mover::Scenery, {"5", "0", "0.5", "-0.5", "-5"}, kThrough},
        ContactCase{"ControllerWalksThrough", Mover::Controller, {"5", "0", "0.5", "-0.5", "-5"}, kThrough},
        // Hidden or destroyed: the volume hears the exit at once; the hidden side hears nothing.
        ContactCase{"HiddenMover",
                    Mover::KinematicBody,
                    {"0", "hide", "show"},
                    {"1 Volume enter Mover", "1 Mover enter Volume", "2 Volume exit Mover",
                     "3 Volume enter Mover", "3 Mover enter Volume"}},
        // Destroyed: gone at the end of the frame, after that frame's step. (A body: scenery
        // placed inside a volume is standing scenery, which volumes do not notice.)
        ContactCase{"DestroyedMover",
                    Mover::KinematicBody,
                    {"0", "destroy", "wait"},
                    {"1 Volume enter Mover", "1 Mover enter Volume", "2 Volume stay Mover",
                     "2 Mover stay Volume", "2 Volume exit Mover"}},
        // Only the collider is switched off: both objects are still there to hear the exit.
        ContactCase{
            "DisabledCollider",
            Mover::KinematicBody,
            {"0", "off"},
            {"1 Volume enter Mover", "1 Mover enter Volume", "2 Volume exit Mover", "2 Mover exit Volume"}},
        ContactCase{"HiddenVolume",
                    Mover::Controller,
                    {"0", "vhide", "0"},
                    {"1 Volume enter Mover", "1 Mover enter Volume", "2 Mover exit Volume"}}),
    [](const auto& info) { return std::string(info.param.name); });

using Contacts = PhysicsTest;

// A dropped trigger box is seen by a trigger volume it lands in (the dead-enemy marker and
// a soldier's vision volume), and the layer matrix can forbid the pair.
TEST_F(Contacts, TriggerSeesTriggerUnlessLayersForbid) {
    std::vector<std::string> events;
    g_events = &events;
    g_frame = 1;
    auto* vision = box("Vision", {0, 0, 0}, {4, 2, 4}, true);
    vision->addComponent<ContactLog>();
    auto* marker = box("Marker", {1, 0, 0}, {1, 1, 1}, true);
    marker->setLayer(ProjectSettings::get().layerIndex("DeadEnemyObject"));
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"1 Vision enter Marker"}));

    auto* gun = box("Gun", {-1, 0, 0}, {1, 1, 1}, true);
    gun->setLayer(ProjectSettings::get().layerIndex("Weapon"));  // collides with nothing
    step(3);
    for (auto& e : events) EXPECT_EQ(e.find("Gun"), std::string::npos) << e;
    g_events = nullptr;
}

// A volume laid over standing scenery (the terrain, a wall) hears nothing of it, step after
// step, yet still hears a controller walking in and scenery that is moved into it.
TEST_F(Contacts, TriggerIgnoresStandingSceneryButNotWhatMoves) {
    std::vector<std::string> events;
    g_events = &events;
    g_frame = 0;
    slope(10.f);
    box("Wall", {0, 0, 0}, {1, 3, 1});
    auto* volume = box("Volume", {0, 0, 0}, {8, 8, 8}, true);
    volume->addComponent<ContactLog>();
    auto* crate = box("Crate", {20, 0, 0}, {1, 1, 1});
    step(3);
    EXPECT_EQ(events, std::vector<std::string>{});

    auto* walker = GameObject::create("Walker");
    walker->transform().setPosition({10, 3, 0});
    auto* cc = walker->addComponent<CharacterController>();
    step();
    g_frame = 1;
    cc->move({-8, 0, 0});
    crate->transform().setPosition({1, 1, 0});
    step();
    EXPECT_NE(std::find(events.begin(), events.end(), "1 Volume enter Walker"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "1 Volume enter Crate"), events.end());
    for (auto& e : events) {
        EXPECT_EQ(e.find("Terrain"), std::string::npos) << e;
        EXPECT_EQ(e.find("Wall"), std::string::npos) << e;
    }
    g_events = nullptr;
}

TEST_F(Contacts, FallingBodyReportsOneCollisionWithNameAndSpeed) {
    std::vector<std::string> events;
    g_events = &events;
    g_frame = 0;
    auto* floor = ground();
    floor->addComponent<ContactLog>();
    auto* crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    crate->addComponent<Rigidbody>();
    auto* log = crate->addComponent<ContactLog>();
    for (int i = 0; i < 100; i++) {
        g_frame = i;
        step();
    }
    ASSERT_EQ(events.size(), 2u);  // enter once on each side, not every step
    EXPECT_NE(events[0].find("Ground hit Crate"), std::string::npos);
    EXPECT_NE(events[1].find("Crate hit Ground"), std::string::npos);
    EXPECT_EQ(log->last.collider, floor->getComponent<BoxCollider>());
    EXPECT_FALSE(log->last.contacts.empty());
    EXPECT_GT(log->last.contacts[0].normal.y, 0.9f);  // pushes the crate up
    // Fell 2.5 m: about 7 m/s downward, seen from the crate the ground comes up at it.
    EXPECT_NEAR(log->last.relativeVelocity.y, 7.0f, 0.6f);
    g_events = nullptr;
}

}  // namespace
}  // namespace physics_test
