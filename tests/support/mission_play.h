#pragma once
// A player's way through a mission over the driver: read the opening objective, then aim at
// each counted soldier's head and fire until he is down.
#include <gtest/gtest.h>

#include <string>

#include "support/game_process.h"

namespace testsupport {

inline void closeTheObjective(GameProcess& g) {
    ASSERT_TRUE(g.ok({{"cmd", "wait_until"},
                      {"path", "UIController/CameraCutPanel"},
                      {"component", "GameObject"},
                      {"field", "active"},
                      {"equals", true},
                      {"timeout", 5}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 30}}));
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/CameraCutPanel/Close"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 30}}));
}

inline void shootDown(GameProcess& g, const std::string& soldier) {
    for (int attempt = 0; attempt < 8; attempt++) {
        if (g.get(soldier, "EnemyScript", "isAlive") == false) return;
        auto aim = g.send({{"cmd", "aim"}, {"path", soldier + "/Model/Hips/Spine1/Head"}});
        ASSERT_EQ(aim["ok"], true) << aim.dump();
        ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 50}}));
    }
    EXPECT_EQ(g.get(soldier, "EnemyScript", "isAlive"), false) << soldier;
}

// Shoots every soldier the mission counts and waits for the completion screen.
inline void winTheMission(GameProcess& g) {
    auto soldiers = g.send({{"cmd", "objects"}, {"component", "EnemyScript"}})["paths"];
    for (auto& p : soldiers)
        if (g.get(p, "EnemyScript", "incrementEnemiesKilled") == true) shootDown(g, p);
    auto shown = g.send({{"cmd", "wait_until"},
                         {"path", "UIController/LevelCompletePanel"},
                         {"component", "GameObject"},
                         {"field", "active"},
                         {"equals", true},
                         {"timeout", 12}});
    ASSERT_EQ(shown["ok"], true) << shown.dump();
}

}  // namespace testsupport
