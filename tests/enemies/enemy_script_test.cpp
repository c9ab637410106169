// Soldiers' deaths as the game counts them: the tag step, the marker, the counted kill and
// the event in that order, the slow-motion chance on the last kill but one, and the sight
// of a fallen comrade that sends the living hunting.
#include "enemies/enemy_script.h"

#include "enemies/enemy_vision.h"
#include "engine/core/project.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "mission/mission_fixture.h"
#include "platform/fps/soldier_ai.h"
#include "platform/fps/soldier_damage.h"

namespace missiontest {
namespace {

using engine::GameObject;
using game::EnemyScript;
using game::EnemyVision;

// Soldiers are assembled in code, killed through their damage component, and then examined for
// what EnemyScript did about it. A death is handled inside the killing call, so tags, counts,
// marker and event can be checked at once. Sight works differently: a vision volume notices the
// dead marker through physics, so those tests must step the world after the kill. Start-up work
// also waits for a step, which is why most tests step once before killing, and one deliberately
// does not.
class EnemyScriptTest : public MissionTest {
protected:
    // Plain pointers to parts created in the world; nothing here deletes them. spine stays null
    // without Spine1, and vision stays null when sight is 0.
    struct Soldier {
        GameObject* root = nullptr;
        EnemyScript* script = nullptr;
        platform::fps::SoldierDamage* damage = nullptr;
        platform::fps::SoldierAI* ai = nullptr;
        GameObject* spine = nullptr;
        EnemyVision* vision = nullptr;
    };
    // The soldier's figure as its prefab has it (Model/Hips/Spine1), facing +Z, with an
    // optional vision volume reaching `sight` metres ahead.
    Soldier soldier(const std::string& name, glm::vec3 at, bool counted, bool withSpine = true,
                    float sight = 0.f) {
        Soldier s;
        s.root = GameObject::create(name);
        // Inactive while it is being built, so the components come alive at the end with their
        // fields and links already set.
        s.root->setActive(false);
        s.root->setTag("Enemy");
        s.root->transform().setPosition(at);
        auto* cc = s.root->addComponent<engine::CharacterController>();
        cc->height = 1.85f;
        cc->radius = 0.4f;
        // Half the height of 1.85, which puts the foot of the capsule at the root's own y.
        cc->center = {0, 0.925f, 0};
        auto* model = GameObject::create("Model", s.root);
        auto* hips = GameObject::create("Hips", model);
        // Present in both variants, so a soldier without Spine1 still has a child under Hips.
        GameObject::create("Pelvis", hips);
        if (withSpine) {
            s.spine = GameObject::create("Spine1", hips);
            s.spine->setTag("Enemy");
        }
        s.ai = s.root->addComponent<platform::fps::SoldierAI>();
        s.damage = s.root->addComponent<platform::fps::SoldierDamage>();
        s.script = s.root->addComponent<EnemyScript>();
        s.script->incrementEnemiesKilled = counted;
        if (sight > 0.f) {
            auto* v = GameObject::create("Vision", s.root);
            v->setLayer(engine::Physics::IgnoreRaycastLayer);
            auto* box = v->addComponent<engine::BoxCollider>();
            box->isTrigger = true;
            // The centre lies half the depth ahead, so the box starts at the soldier and ends at
            // `sight`. For 14 it covers z 0 to 14, x -4 to 4 and y -1 to 3, relative to him.
            box->size = {8.f, 4.f, sight};
            box->center = {0.f, 1.f, sight * 0.5f};
            s.vision = v->addComponent<EnemyVision>();
            s.vision->enemyScript = s.script;
        }
        s.root->setActive(true);
        return s;
    }
    void kill(Soldier& s) { s.damage->ApplyDamage(1000); }
};

TEST_F(EnemyScriptTest, DeathUntagsTheBodyLeavesAMarkerCountsAndThenRaisesTheEvent) {
    Mission m = mission(2);
    Soldier s = soldier("Soldier", {3, 0, 20}, true);
    // Turned and away from the origin, so a marker left at a default pose would fail the position
    // and angle checks.
    s.root->transform().setEulerAngles({0, 40, 0});
    // Stays -1 if the event is not raised. A listener called before the count would store 0, so
    // the 1 expected below proves the order.
    int killsAtEvent = -1;
    s.script->onDeathEvent.addListener([&] { killsAtEvent = m.gm->EnemiesKilled; });
    step();
    ASSERT_EQ(s.script->gameManager.get(), m.gm) << "found at start";
    EXPECT_EQ(s.script->deadMarker(), nullptr);

    kill(s);
    EXPECT_FALSE(s.script->isAlive);
    EXPECT_EQ(s.spine->tag(), "Untagged");
    EXPECT_EQ(m.gm->EnemiesKilled, 1);
    EXPECT_EQ(killsAtEvent, 1) << "the event comes after the count";
    EXPECT_EQ(m.objective->text, "Enemies Killed : 1/2");

    GameObject* marker = s.script->deadMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), s.root);
    EXPECT_EQ(marker->tag(), "DeadEnemyObject");
    // The layer is looked up by name, so renumbering layers in the project settings does not break
    // the test.
    EXPECT_EQ(marker->layer(), engine::ProjectSettings::get().layerIndex("DeadEnemyObject"));
    EXPECT_NEAR(glm::distance(marker->transform().position(), s.root->transform().position()), 0.f, 1e-4f);
    EXPECT_NEAR(marker->transform().eulerAngles().y, 40.f, 1e-3f);
    auto* box = marker->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, glm::vec3(1.f));
    EXPECT_EQ(box->center, glm::vec3(0.f));

    // A second report of the same death counts nothing more.
    s.script->OnDeath();
    // The soldier is already dead, so the repeated report must leave the tally at 1 and not fill
    // it to 2.
    EXPECT_EQ(m.gm->EnemiesKilled, 1);
}

TEST_F(EnemyScriptTest, ASoldierWithoutSpine1DiesNormally) {
    Mission m = mission(1);
    // There is no spine to untag, and that gap must not cut short the later steps: marker, count
    // and event.
    Soldier s = soldier("Soldier", {0, 0, 10}, true, /*withSpine=*/false);
    int events = 0;
    s.script->onDeathEvent.addListener([&] { events++; });
    step();
    kill(s);
    EXPECT_FALSE(s.script->isAlive);
    EXPECT_NE(s.script->deadMarker(), nullptr);
    EXPECT_EQ(m.gm->EnemiesKilled, 1);
    EXPECT_EQ(events, 1);
}

// The chance becomes 1 when the mission's total less the kills so far is exactly 1. With three
// counted soldiers the remainders are 2, 1, 0, so only the second death qualifies. An uncounted
// death leaves the remainder alone: in the third case it is 1 after the first kill and still 1
// after the uncounted one, so both qualify.
TEST_F(EnemyScriptTest, SlowMotionChanceGoesToTheKillThatLeavesOneCountedSoldierStanding) {
    struct Case {
        const char* name;
        int total;
        // Both lists need the same length, since certain is indexed by the position in counted.
        std::vector<bool> counted;  // in the order they die
        std::vector<bool> certain;  // sloMoDeathChance 1 after each death
    } cases[] = {
        {"three counted", 3, {true, true, true}, {false, true, false}},
        {"one counted", 1, {true}, {false}},
        {"an uncounted soldier with one kill missing", 2, {true, false, true}, {true, true, false}},
        {"an uncounted soldier early", 2, {false, true, true}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's soldiers and mission, which would otherwise stand beside the
        // new ones.
        engine::World::get().reset();
        [[maybe_unused]] Mission m = mission(c.total);
        std::vector<Soldier> soldiers;
        for (size_t i = 0; i < c.counted.size(); i++)
            soldiers.push_back(
                soldier("Soldier" + std::to_string(i), {float(i) * 30.f, 0, 40}, c.counted[i]));
        step();
        for (size_t i = 0; i < soldiers.size(); i++) {
            kill(soldiers[i]);
            // Only certainty is compared; the value the chance has otherwise is left open.
            EXPECT_EQ(soldiers[i].damage->sloMoDeathChance == 1.f, c.certain[i]) << "death " << i;
            EXPECT_EQ(soldiers[i].script->damageScript.get(), soldiers[i].damage);
        }
    }
}

TEST_F(EnemyScriptTest, ASoldierKilledBeforeItsFirstFrameStillCounts) {
    Mission m = mission(2);
    Soldier s = soldier("Soldier", {0, 0, 10}, true);
    // No step comes first, so the script has had no start in which to find the GameManager and
    // must manage at the kill itself. One kill of two leaves one, hence the certain chance too.
    kill(s);
    EXPECT_EQ(m.gm->EnemiesKilled, 1);
    EXPECT_EQ(s.damage->sloMoDeathChance, 1.f);
}

TEST_F(EnemyScriptTest, ACountedKillWithoutAMissionIsLoggedNotFatal) {
    // mission() is not called, so there is nothing to count the kill. The event must still reach
    // its listener, once.
    Soldier s = soldier("Soldier", {0, 0, 10}, true);
    int events = 0;
    s.script->onDeathEvent.addListener([&] { events++; });
    step();
    kill(s);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(engine::log::contains("a counted kill with no GameManager"));
}

TEST_F(EnemyScriptTest, AFallenSoldierSendsEveryoneWhoSeesHimHunting) {
    [[maybe_unused]] Mission m = mission(3);
    Soldier fallen = soldier("Fallen", {0, 0, 20}, true);
    // Two soldiers whose sight reaches the spot, one looking elsewhere.
    Soldier a = soldier("A", {-3, 0, 12}, true, true, 14.f);
    // The body lies at (0, 0, 20). A's volume covers x -7 to 1 and z 12 to 26, B's x -1 to 7 and z
    // 10 to 24, so both contain it. Away's begins at z 24 and faces further on, so it misses.
    Soldier b = soldier("B", {3, 0, 10}, true, true, 14.f);
    Soldier away = soldier("Away", {0, 0, 24}, false, true, 14.f);
    step(5);
    for (Soldier* s : {&a, &b, &away}) {
        EXPECT_FALSE(s->vision->isHuntingEnemy);
        EXPECT_FALSE(s->ai->huntPlayer) << "the living body in view alarms no one";
    }
    kill(fallen);
    // Physics steps run every 0.02 s: the marker is seen within a few of them.
    step(6);
    for (Soldier* s : {&a, &b}) {
        EXPECT_TRUE(s->vision->isHuntingEnemy) << s->root->name();
        EXPECT_TRUE(s->ai->huntPlayer) << s->root->name();
    }
    // A and B hunting must not alarm him in turn; only a volume that reaches the marker reacts.
    EXPECT_FALSE(away.vision->isHuntingEnemy);
    EXPECT_FALSE(away.ai->huntPlayer);
}

TEST_F(EnemyScriptTest, ASoldierAlreadyHuntingHasAVisionThatHuntsFromTheStart) {
    Soldier s = soldier("Hunter", {0, 0, 10}, false, true, 10.f);
    // Set before the first step, because the volume takes the flag over when it starts.
    s.ai->huntPlayer = true;
    step();
    EXPECT_TRUE(s.vision->isHuntingEnemy);
    // Hunting is for good: turning the AI's flag off later does not bring the volume back.
    s.ai->huntPlayer = false;
    // Lies inside the hunter's volume, which spans z 10 to 20, so a volume still on watch would
    // turn the flag on again. Uncounted, so no mission is needed.
    Soldier fallen = soldier("Fallen", {0, 0, 15}, false);
    step();
    kill(fallen);
    step(6);
    EXPECT_FALSE(s.ai->huntPlayer) << "a hunting volume does nothing more";
}

}  // namespace
}  // namespace missiontest
