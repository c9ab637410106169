// The rifle range (the development range with the missions' armed player) played through
// the real binary's driver: the scope, the zoom steps, the bolt, a reload, and the long shot
// at the soldier 150 m out, who only falls to a round aimed high enough to drop into his head.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using Game = testsupport::GameProcess;

const std::string kCamera = "Player/CameraRig/MainCamera";
const std::string kRifle = "Player/CameraRig/MainCamera/WeaponCamera/GunView/Rifle1";
const std::string kFar = "Soldier[3]";
const std::string kHead = kFar + "/Model/Hips/Spine1/Head";
constexpr int kReady = 0;
constexpr int kReloading = 4;

class RangeRun : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshTestFolder("longshot-range"); }
    void TearDown() override { fs::remove_all(dir); }

    static float fov(Game& g) { return g.get(kCamera, "Camera", "fieldOfView").get<float>(); }
    static float hitPoints(Game& g) { return g.get(kFar, "SoldierDamage", "hitPoints").get<float>(); }
    static void fire(Game& g) {
        ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 40}}));  // a quarter second of flight and more
    }
    // Until a round is chambered and the rifle is ready (the cool-down passes through a
    // ready frame before the bolt is worked).
    static void waitReady(Game& g) {
        json r = g.send({{"cmd", "wait_until"},
                         {"path", kRifle},
                         {"component", "Gun"},
                         {"field", "AmmoIn"},
                         {"equals", 1},
                         {"timeout", 5}});
        ASSERT_EQ(r["ok"], true) << r.dump();
        ASSERT_EQ(g.get(kRifle, "Gun", "gunState"), kReady);
    }

    fs::path dir;
};

TEST_F(RangeRun, ScopeZoomBoltReloadAndTheLongShotLeadingForDrop) {
    Game g(dir, {"--headless", "--scene", "rifle_range"});
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 60}}));  // the soldiers settle on the ground
    ASSERT_EQ(g.get(kFar, "SoldierAI", "huntPlayer"), false);
    json head = g.send({{"cmd", "find"}, {"path", kHead}});
    ASSERT_EQ(head["ok"], true) << head.dump();
    json eye = g.send({{"cmd", "find"}, {"path", kCamera}})["position"];
    const float range = std::hypot(head["position"][0].get<float>() - eye[0].get<float>(),
                                   head["position"][2].get<float>() - eye[2].get<float>());
    ASSERT_NEAR(range, 150.f, 5.f);

    // The scope opens: the view narrows once the half-second animation has run.
    const float open = fov(g);
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 0.6}}));
    const float scoped = fov(g);
    EXPECT_LT(scoped, open - 10.f);
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom In"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    EXPECT_LT(fov(g), scoped - 5.f);

    // Dead on the head at 150 m: the round drops below it into the body, the soldier lives.
    json aimed = g.send({{"cmd", "aim"}, {"path", kHead}});
    ASSERT_EQ(aimed["ok"], true) << aimed.dump();
    const int clip = g.get(kRifle, "Gun", "Clip").get<int>();
    fire(g);
    EXPECT_NE(g.get(kRifle, "Gun", "gunState"), kReady);  // the bolt is being worked
    EXPECT_EQ(g.get(kFar, "SoldierDamage", "dead"), false);
    EXPECT_GT(hitPoints(g), 0.f);
    EXPECT_LT(hitPoints(g), 150.f);  // struck lower down
    waitReady(g);
    EXPECT_EQ(g.get(kRifle, "Gun", "Clip"), clip - 1);  // the bolt chambered the next round

    // Hit, he comes for the player, so the mark goes where his head will be when the round
    // arrives, held over by the drop of a 600 m/s round over the range.
    auto at = [&] { return g.send({{"cmd", "find"}, {"path", kHead}})["position"]; };
    json p1 = at();
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 6}}));
    json p2 = at();
    const float flight = range / 600.f;
    const float drop = 0.5f * 9.81f * flight * flight;
    const float ahead = (flight + 3.f / 60.f) * 10.f;  // 6 frames measured: 0.1 s
    json mark = json::array();
    for (int i = 0; i < 3; i++)
        mark.push_back(p2[i].get<float>() + (p2[i].get<float>() - p1[i].get<float>()) * ahead);
    mark[1] = mark[1].get<float>() + drop;
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", "AimMark"},
                      {"component", "Transform"},
                      {"field", "position"},
                      {"value", mark}}));
    aimed = g.send({{"cmd", "aim"}, {"path", "AimMark"}});
    ASSERT_EQ(aimed["ok"], true) << aimed.dump();
    fire(g);
    EXPECT_EQ(g.get(kFar, "SoldierDamage", "dead"), true);
    EXPECT_LE(hitPoints(g), -100.f);  // a head shot, four times a body hit
    waitReady(g);
    EXPECT_EQ(g.get(kRifle, "Gun", "Clip"), clip - 2);

    // A reload throws the part-used magazine away and fits a full one; the bolt then
    // chambers a round from it.
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Reload"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    EXPECT_EQ(g.get(kRifle, "Gun", "gunState"), kReloading);
    waitReady(g);
    EXPECT_EQ(g.get(kRifle, "Gun", "Clip"), g.get(kRifle, "Gun", "ClipSize").get<int>() - 1);
}

// The armed player needs none of the missions' managers or HUD: two seconds of the range
// run without an error line.
TEST_F(RangeRun, RunsWithoutErrors) {
    fs::create_directories(dir);
    const std::string command = std::string(LONGSHOT_BINARY) +
                                " --headless --scene rifle_range --frames 120 --data-dir " + dir.string() +
                                " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string errors;
    char line[4096];
    while (fgets(line, sizeof line, out))
        if (std::string(line).rfind("E:", 0) == 0) errors += line;
    EXPECT_EQ(pclose(out), 0);
    EXPECT_EQ(errors, "");
}

}  // namespace
