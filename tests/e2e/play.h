#pragma once
// What a player does in a mission, through the driver: read the objective, aim and fire.
#include <gtest/gtest.h>

#include <string>

#include "e2e/mission_player.h"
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

// Aims at the soldier and fires until he is down. Like a player it waits for the rifle
// between shots (the bolt worked, the kill camera over: a press before that is not a shot)
// and holds over for the round's drop and ahead of a man who walks.
inline void shoot(Game& g, const std::string& soldier) {
    testsupport::MissionPlayer player(g);
    EXPECT_TRUE(player.shoot(soldier, 8)) << soldier;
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
