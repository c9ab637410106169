#pragma once
// What a player does in a mission, through the driver: read the objective, aim and fire.
#include <gtest/gtest.h>

#include <string>

#include "support/game_process.h"

namespace e2e {

using json = nlohmann::json;
using Game = testsupport::GameProcess;

// The objective's cut view shows first; the player reads it and goes on.
inline void closeTheObjective(Game& g) {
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

// Aims at the soldier's head and fires until he is down (the bolt cycles between shots).
inline void shoot(Game& g, const std::string& soldier) {
    for (int attempt = 0; attempt < 8; attempt++) {
        if (g.get(soldier, "EnemyScript", "isAlive") == false) return;
        json aim = g.send({{"cmd", "aim"}, {"path", soldier + "/Model/Hips/Spine1/Head"}});
        ASSERT_EQ(aim["ok"], true) << aim.dump();
        ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 50}}));
    }
    EXPECT_EQ(g.get(soldier, "EnemyScript", "isAlive"), false) << soldier;
}

// Downs every soldier the mission counts; returns how many there were.
inline int shootTheCounted(Game& g) {
    json paths = g.send({{"cmd", "objects"}, {"component", "EnemyScript"}})["paths"];
    int counted = 0;
    for (auto& p : paths) {
        if (g.get(p, "EnemyScript", "incrementEnemiesKilled") != true) continue;
        counted++;
        shoot(g, p);
    }
    return counted;
}

}  // namespace e2e
