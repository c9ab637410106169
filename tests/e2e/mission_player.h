#pragma once
// Plays a mission through the automation driver the way a player does: reads the opening
// objective and closes it, pages through the field notes, waits for the rifle to be ready
// (bolt worked, kill camera over), puts the scope's centre on a soldier, holding over for the
// round's drop and leading a man who walks, and presses the fire button.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"

namespace testsupport {

// Where to put the round relative to the part aimed at, in world metres.
struct Offset {
    double x = 0, y = 0, z = 0;
};

class MissionPlayer {
public:
    using json = nlohmann::json;
    explicit MissionPlayer(GameProcess& g) : g_(g) {}

    bool active(const std::string& path) { return g_.get(path, "GameObject", "active") == true; }

    // The opening cut: its panel is up with the touch controls hidden; the player closes it.
    void closeTheObjective() {
        ASSERT_TRUE(g_.ok({{"cmd", "wait_until"},
                           {"path", "UIController/CameraCutPanel"},
                           {"component", "GameObject"},
                           {"field", "active"},
                           {"equals", true},
                           {"timeout", 5}}));
        EXPECT_FALSE(active("Player/TouchControls")) << "the controls hide under the objective";
        ASSERT_TRUE(g_.ok({{"cmd", "step"}, {"frames", 30}}));
        ASSERT_TRUE(g_.ok({{"cmd", "tap"}, {"path", "UIController/CameraCutPanel/Close"}}));
        ASSERT_TRUE(g_.ok({{"cmd", "step"}, {"frames", 3}}));
        // Field notes open after the objective, never under it: read them and close them.
        if (active("UIController/HintPanel")) {
            EXPECT_FALSE(active("Player/TouchControls")) << "the controls hide under the field notes";
            for (int page = 0; page < 8 && active("UIController/HintPanel/Next"); page++)
                ASSERT_TRUE(g_.ok({{"cmd", "tap"}, {"path", "UIController/HintPanel/Next"}}));
            ASSERT_TRUE(g_.ok({{"cmd", "tap"}, {"path", "UIController/HintPanel/Close"}}));
        }
        ASSERT_TRUE(g_.ok({{"cmd", "step"}, {"frames", 30}}));
        EXPECT_TRUE(active("Player/TouchControls"));
        EXPECT_TRUE(active("UIController/InGameUI"));
    }

    // The rifle in the player's hands.
    std::string rifle() {
        json paths = g_.send({{"cmd", "objects"}, {"component", "Gun"}})["paths"];
        for (auto& p : paths)
            if (g_.get(p, "Gun", "Active") == true) return p;
        return "";
    }

    // Mission 2 shows the hand tutorial once, ten seconds in, and holds play until it is read.
    void dismissTheTutorial() {
        if (active("UIController/HandTutorial")) {
            EXPECT_TRUE(g_.ok({{"cmd", "tap"}, {"path", "UIController/HandTutorial/Window/OK"}}));
        }
    }

    // A player waits for the kill camera to end and the bolt to close on a fresh round.
    void waitForTheRifle() {
        for (int i = 0; i < 400; i++) {
            dismissTheTutorial();
            json t = g_.send({{"cmd", "time"}});
            std::string r = rifle();
            if (t["time_scale"] == 1.0 && !r.empty() && g_.get(r, "Gun", "gunState") == 0 &&
                g_.get(r, "Gun", "AmmoIn").get<int>() >= 1)
                return;
            ASSERT_TRUE(g_.ok({{"cmd", "step"}, {"frames", 3}}));
        }
        FAIL() << "the rifle never came ready";
    }

    json position(const std::string& path) { return g_.send({{"cmd", "find"}, {"path", path}})["position"]; }

    // Puts the mark where the round will meet `part` (held over for the drop of a 600 m/s
    // round, led by the distance he walks during its flight) and turns the view onto it.
    bool aimAt(const std::string& part, Offset offset = {}) {
        // His pace from his feet over a few frames (the chest also sways with his stride).
        const std::string body = part.substr(0, part.find('/'));
        const int frames = 4;
        json a = position(body);
        if (!a.is_array() || !g_.ok({{"cmd", "step"}, {"frames", frames}})) return false;
        json b = position(body), at = position(part);
        json eye = position("Player/CameraRig/MainCamera");
        if (!b.is_array() || !at.is_array() || !eye.is_array()) return false;
        const double off[3] = {offset.x, offset.y, offset.z};
        double v[3], p[3], d2 = 0;
        for (int k = 0; k < 3; k++) {
            v[k] = (b[k].get<double>() - a[k].get<double>()) * 60.0 / frames;
            p[k] = at[k].get<double>() + off[k];
            d2 += (p[k] - eye[k].get<double>()) * (p[k] - eye[k].get<double>());
        }
        double flight = std::sqrt(d2) / 600.0;
        double lead = flight + 2.0 / 60.0;  // the press is taken up on the next frame
        json mark = {p[0] + v[0] * lead, p[1] + v[1] * lead + 0.5 * 9.81 * flight * flight,
                     p[2] + v[2] * lead};
        if (!g_.ok({{"cmd", "set"},
                    {"path", "AimMark"},
                    {"component", "Transform"},
                    {"field", "position"},
                    {"value", mark}}))
            return false;
        return g_.send({{"cmd", "aim"}, {"path", "AimMark"}})["ok"] == true;
    }

    // Aims at a soldier's chest and fires until he is down.
    bool shoot(const std::string& soldier, int attempts = 6) {
        for (int attempt = 0; attempt < attempts; attempt++) {
            if (g_.get(soldier, "EnemyScript", "isAlive") == false) return true;
            waitForTheRifle();
            if (g_.get(soldier, "EnemyScript", "isAlive") == false) return true;
            // Aim twice: the first turn may take a few frames while he walks on.
            aimAt(soldier + "/Model/Hips/Spine1/Chest");
            if (!aimAt(soldier + "/Model/Hips/Spine1/Chest")) continue;
            EXPECT_TRUE(g_.ok({{"cmd", "button"}, {"name", "Fire"}}));
            g_.ok({{"cmd", "step"}, {"frames", 40}});
            shots++;
        }
        return g_.get(soldier, "EnemyScript", "isAlive") == false;
    }

    int shots = 0;

private:
    GameProcess& g_;
};

}  // namespace testsupport
