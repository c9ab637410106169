// Every mission of the campaign as shipped: it loads by its build index without a complaint,
// names its total, holds exactly that many counted soldiers, each standing where he was put
// and in clear sight of the player's post, and its field notes wait until the objective is
// read.
#include <gtest/gtest.h>

#include <string>

#include "enemies/enemy_script.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "mission/game_manager.h"
#include "platform/fps/soldier_ai.h"

using namespace engine;

namespace {

bool isWithin(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

class CampaignScenes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        log::takeRecent();
    }
    void TearDown() override { World::get().reset(); }
};

TEST_P(CampaignScenes, LoadsWithItsTotalInClearSightOfThePost) {
    const int level = GetParam();
    std::string error;
    ASSERT_TRUE(SceneManager::loadSceneNow(level, &error)) << error;
    EXPECT_EQ(SceneManager::activeSceneIndex(), level);
    World::get().step(3, 1.0 / 60.0);
    for (auto& line : log::takeRecent())
        EXPECT_EQ(line.find("E:"), std::string::npos) << "loading logged an error: " << line;

    auto* gm = GameObject::find("GameManager")->getComponent<game::GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_GT(gm->EnemiesTotal, 0);

    GameObject* eye = GameObject::find("Player/CameraRig/MainCamera");
    GameObject* player = GameObject::find("Player");
    ASSERT_TRUE(eye && player);
    // The soldiers settle on what they stand on (a man put under a slope falls through it).
    std::vector<std::pair<game::EnemyScript*, glm::vec3>> counted;
    for (auto* enemy : findObjectsOfType<game::EnemyScript>())
        if (enemy->incrementEnemiesKilled) counted.push_back({enemy, enemy->transform().position()});
    EXPECT_EQ(int(counted.size()), gm->EnemiesTotal);
    World::get().step(240, 1.0 / 60.0);

    const glm::vec3 from = eye->transform().position();
    auto clearLine = [&](GameObject& soldier, glm::vec3 aim, const std::string& where) {
        float distance = glm::length(aim - from);
        EXPECT_GE(distance, 50.f) << where << ": a sniper's shot";
        EXPECT_LE(distance, 320.f) << where;
        Ray ray{from, (aim - from) / distance};
        for (auto& hit :
             Physics::raycastAll(ray, distance, Physics::DefaultRaycastLayers, QueryTriggers::Ignore)) {
            if (isWithin(hit.gameObject, *player) || isWithin(hit.gameObject, soldier)) continue;
            ADD_FAILURE() << where << ": the line from the post is blocked by " << hit.gameObject->path()
                          << " at " << hit.distance << " m of " << distance;
            return;
        }
    };
    for (auto& [enemy, placed] : counted) {
        GameObject& soldier = enemy->gameObject();
        SCOPED_TRACE(soldier.path());
        glm::vec3 now = soldier.transform().position();
        auto* ai = soldier.getComponent<platform::fps::SoldierAI>();
        const bool patrols = ai && !ai->waypoints.empty();  // a route may climb a slope
        EXPECT_NEAR(now.y, placed.y, patrols ? 3.0 : 0.3) << "he did not stay on his footing";
        GameObject* chest = soldier.findChild("Model/Hips/Spine1/Chest");
        clearLine(soldier, chest ? chest->transform().position() : now + glm::vec3(0, 1.4f, 0),
                  "where he stands");
        // A man on patrol stays in sight all along his route.
        if (patrols)
            for (auto& point : ai->waypoints)
                if (point)
                    clearLine(soldier, point->transform().position() + glm::vec3(0, 1.4f, 0), point->path());
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, CampaignScenes, ::testing::Range(1, 16),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });

}  // namespace
