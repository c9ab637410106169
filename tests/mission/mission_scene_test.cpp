// A whole mission scene driven the way QA drives the game: through the automation driver's
// commands, with the soldiers killed through the package's damage operation.
#include "engine/automation/driver.h"
#include "engine/core/scene_manager.h"
#include "mission/mission_fixture.h"

namespace missiontest {
// The driver finds components and fields by name, so this registration, together with the fields
// listed in describe(), is what lets the test below read completeCalls and failedCalls through a
// get command.
ENGINE_REGISTER(RecordingScreens)

namespace {

using engine::json;

// The helpers wrap the driver's JSON commands, so the tests read and change the scene by object
// path, component name and field name.
class MissionSceneTest : public MissionTest {
protected:
    // Marks the test as failed when the reply is not ok but lets it go on. A command that is meant
    // to be refused therefore has to call handle() directly.
    json send(json command) {
        json reply = engine::automation::handle(command);
        EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
        return reply;
    }
    json get(const std::string& path, const std::string& component, const std::string& field) {
        return send({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    std::string objective() { return send({{"cmd", "text"}, {"path", "Canvas/Objective"}})["value"]; }
    // Goes through the soldier's own damage method, so the death reaches the mission by the same
    // route as a shot. 1000 is meant to kill in one call.
    void kill(const std::string& path) {
        send({{"cmd", "call"},
              {"path", path},
              {"component", "SoldierDamage"},
              {"method", "ApplyDamage"},
              {"args", {1000}}});
    }
};

// One mission from loading to the frozen end: two counted soldiers, one sentry who does not count,
// then the reward, the wait and the result screen.
TEST_F(MissionSceneTest, KillingTheCountedSoldiersCompletesTheMission) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("mission_test", &error)) << error;
    // The scene's interface object gets screens that record the hand-over.
    engine::GameObject::find("UIController")->addComponent<RecordingScreens>();
    send({{"cmd", "step"}, {"frames", 3}});

    EXPECT_EQ(objective(), "Enemies Killed : 0/2");
    EXPECT_EQ(get("GameManager", "GameManager", "EnemiesTotal"), 2);
    // A total no mission can have is refused and the scene's own stays.
    for (json bad : {json(-1), json(4294967299LL)})
        EXPECT_FALSE(engine::automation::handle({{"cmd", "set"},
                                                 {"path", "GameManager"},
                                                 {"component", "GameManager"},
                                                 {"field", "EnemiesTotal"},
                                                 {"value", bad}})["ok"]);
    // 4294967299 is 2^32 + 3 and would become a believable 3 if it were cut to 32 bits. A total
    // still at 2 shows that neither value got in.
    EXPECT_EQ(get("GameManager", "GameManager", "EnemiesTotal"), 2);
    // A reference field reads back as the path of the object it points to.
    EXPECT_EQ(get("Player", "PlayerScript", "gameManager"), "GameManager");
    EXPECT_TRUE(get("GameManager/Weather/Rain", "GameObject", "active"));
    EXPECT_FALSE(get("GameManager/Weather/ThunderLight", "GameObject", "active"));
    // Both soldiers have the same name, so the index tells them apart: "Soldier" is the first and
    // "Soldier[1]" the second.
    EXPECT_FALSE(get("Soldier[1]", "SoldierAI", "huntPlayer"));

    // The first soldier falls beside the second, who sees him and starts hunting.
    kill("Soldier");
    // No frame is stepped between the kill and this check, so the count has to change within the
    // damage call itself.
    EXPECT_EQ(objective(), "Enemies Killed : 1/2");
    // Unlike the count, sight needs a few frames before the second soldier notices the body.
    send({{"cmd", "step"}, {"frames", 6}});
    EXPECT_TRUE(get("Soldier[1]/Vision", "EnemyVision", "isHuntingEnemy"));
    EXPECT_TRUE(get("Soldier[1]", "SoldierAI", "huntPlayer"));
    EXPECT_FALSE(get("Sentry", "SoldierAI", "huntPlayer")) << "too far away to see";
    EXPECT_EQ(get("Soldier[1]", "SoldierDamage", "sloMoDeathChance"), 0);
    EXPECT_EQ(get("Soldier", "SoldierDamage", "sloMoDeathChance"), 1) << "the last kill but one";

    // An uncounted soldier's death changes nothing on the count.
    kill("Sentry");
    EXPECT_EQ(objective(), "Enemies Killed : 1/2");

    kill("Soldier[1]");
    EXPECT_EQ(objective(), "Enemies Killed : 2/2");
    // Also read before any further frame, so the coins are in the store before the 4 s wait
    // begins.
    EXPECT_EQ(send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 1000) << "stored at once";
    EXPECT_TRUE(get("GameManager", "GameManager", "ended"));

    send({{"cmd", "advance"}, {"seconds", 3.9}});
    EXPECT_EQ(send({{"cmd", "time"}})["time_scale"], 1.0);
    EXPECT_EQ(get("UIController", "RecordingScreens", "completeCalls"), 0);
    // Brings the total to 4.1 s, just past the wait, so the freeze and the screen must fall within
    // these 0.2 s.
    send({{"cmd", "advance"}, {"seconds", 0.2}});
    EXPECT_EQ(send({{"cmd", "time"}})["time_scale"], 0.0);
    EXPECT_EQ(get("UIController", "RecordingScreens", "completeCalls"), 1);
    EXPECT_EQ(get("UIController", "RecordingScreens", "failedCalls"), 0);

    // Frozen: more time changes nothing, and the reward was paid once.
    send({{"cmd", "advance"}, {"seconds", 5}});
    EXPECT_EQ(get("UIController", "RecordingScreens", "completeCalls"), 1);
    EXPECT_EQ(send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 1000);
}

TEST_F(MissionSceneTest, RainFallsAroundThePlayersCamera) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("mission_test", &error)) << error;
    // The camera and the rain are compared after a second of play, so the match is the one kept
    // while the game runs.
    send({{"cmd", "advance"}, {"seconds", 1}});
    json rain = send({{"cmd", "find"}, {"path", "GameManager/Weather/Rain"}})["position"];
    json eye = send({{"cmd", "find"}, {"path", "Player/CameraRig/MainCamera"}})["position"];
    EXPECT_NEAR(rain[0].get<double>(), eye[0].get<double>(), 0.01);
    // Rain sits 12 units above the eye and directly over it: only the height, the second of the
    // three coordinates, has an offset.
    EXPECT_NEAR(rain[1].get<double>(), eye[1].get<double>() + 12, 0.01);
    EXPECT_NEAR(rain[2].get<double>(), eye[2].get<double>(), 0.01);
}

}  // namespace
}  // namespace missiontest
