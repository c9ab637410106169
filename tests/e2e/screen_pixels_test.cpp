// What the player sees, read from the real binary's offscreen frames: the kill camera's
// close-up carries none of the HUD's pixels, and a panel that is up takes a finger laid on a
// control under it, which neither acts nor shows pressed. Small screens keep the runs short.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/play.h"
#include "support/game_process.h"
#include "support/offscreen_display.h"
#include "support/test_folder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using Game = testsupport::GameProcess;

struct Frame {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA, top row first
    bool empty() const { return px.empty(); }
    float channel(int x, int y, int c) const { return px[(size_t(y) * w + x) * 4 + c] / 255.f; }
    // Pixels inside the box (x, y from the top left) that pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(float, float, float)>& test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); y++)
            for (int x = std::max(0, x0); x < std::min(w, x1); x++)
                n += test(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2));
        return n;
    }
};

class ScreenPixels : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshTestFolder("longshot-screen"); }
    void TearDown() override { fs::remove_all(dir); }

    // The frame on the screen now, through the driver's screenshot.
    Frame shot(Game& g, const std::string& name) {
        Frame f;
        json r = g.send({{"cmd", "screenshot"}, {"file", name + ".png"}});
        if (r["ok"] != true) {
            error = r.value("error", "no reply");
            return f;
        }
        int n = 0;
        unsigned char* data = stbi_load((dir / (name + ".png")).string().c_str(), &f.w, &f.h, &n, 4);
        if (data) f.px.assign(data, data + size_t(f.w) * f.h * 4);
        stbi_image_free(data);
        return f;
    }

    fs::path dir;
    std::string error;
};

// The HUD's own colours: the health bar's red and the ammunition bar's amber.
bool hudRed(float r, float g, float b) {
    return r > 0.7f && g < 0.35f && b < 0.35f;
}
bool hudAmber(float r, float g, float b) {
    return r > 0.8f && g > 0.6f && b < 0.35f;
}
bool black(float r, float g, float b) {
    return r + g + b < 0.06f;
}

TEST_F(ScreenPixels, TheKillCameraFrameHasNoHudOrScopePixels) {
    Game g(dir, {"--offscreen", "--screen", "640x360", "--level", "1"});
    e2e::closeTheObjective(g);
    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Zoom"}}));
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 1}}));
    ASSERT_TRUE(g.ok({{"cmd", "set"},
                      {"path", "Soldier"},
                      {"component", "SoldierDamage"},
                      {"field", "sloMoDeathChance"},
                      {"value", 1}}));
    ASSERT_TRUE(g.ok({{"cmd", "aim"}, {"path", "Soldier/Model/Hips/Spine1/Head"}}));
    Frame aiming = shot(g, "aiming");
    if (aiming.empty()) LONGSHOT_SKIP_WITHOUT_GL(error);
    // The bars sit in the top left quarter, the scope's black rim in the corners.
    const int qw = aiming.w / 2, qh = aiming.h / 3;
    int red = aiming.count(0, 0, qw, qh, hudRed), amber = aiming.count(0, 0, qw, qh, hudAmber);
    ASSERT_GT(red, 100) << "the health bar is not where the check looks";
    ASSERT_GT(amber, 100) << "the ammunition bar is not where the check looks";
    ASSERT_GT(aiming.count(0, 0, 8, 8, black), 60) << "the scope's rim is not in the corner";

    ASSERT_TRUE(g.ok({{"cmd", "button"}, {"name", "Fire"}}));
    ASSERT_TRUE(g.ok({{"cmd", "wait_until"},
                      {"path", "Soldier"},
                      {"component", "EnemyScript"},
                      {"field", "isAlive"},
                      {"equals", false},
                      {"timeout", 2}}));
    for (int frames : {3, 40}) {  // riding behind the round, then watching the fall
        ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", frames}}));
        ASSERT_LT(g.send({{"cmd", "time"}})["time_scale"].get<double>(), 1.0) << "the kill camera is over";
        Frame cam = shot(g, "killcam" + std::to_string(frames));
        ASSERT_FALSE(cam.empty()) << error;
        EXPECT_LE(cam.count(0, 0, qw, qh, hudRed), 3)
            << "health bar pixels in the kill camera, frame " << frames;
        EXPECT_LE(cam.count(0, 0, qw, qh, hudAmber), 3)
            << "ammunition pixels in the kill camera, frame " << frames;
        EXPECT_LT(cam.count(0, 0, 8, 8, black), 8)
            << "the scope's rim framed the kill camera, frame " << frames;
    }
}

TEST_F(ScreenPixels, APanelThatIsUpTakesAFingerOnTheControlUnderIt) {
    Game g(dir, {"--offscreen", "--screen", "640x360", "--level", "1"});
    e2e::closeTheObjective(g);
    const std::string fire = "Player/TouchControls/Fire";
    json tapped = g.send({{"cmd", "tap"}, {"path", fire}});  // where a thumb finds the fire button
    ASSERT_EQ(tapped["ok"], true) << tapped.dump();
    const int x = tapped["x"], y = tapped["y"];
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));  // the bolt worked, the view settled
    auto hold = [&](const std::string& name) {
        EXPECT_TRUE(g.ok({{"cmd", "touch"}, {"id", 0}, {"phase", "began"}, {"x", x}, {"y", y}}));
        EXPECT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
        Frame f = shot(g, name);
        bool pressed = g.send({{"cmd", "call"},
                               {"path", fire},
                               {"component", "TouchButton"},
                               {"method", "pressed"}})["value"] == true;
        EXPECT_TRUE(g.ok({{"cmd", "touch"}, {"id", 0}, {"phase", "ended"}, {"x", x}, {"y", y}}));
        EXPECT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
        return std::pair{f, pressed};
    };
    // The button's icon: its white pixels round the centre (screen y from the top).
    Frame idle = shot(g, "idle");
    if (idle.empty()) LONGSHOT_SKIP_WITHOUT_GL(error);
    const int cx = x, cy = idle.h - 1 - y, r = idle.h / 12;
    auto white = [](float rr, float gg, float bb) { return rr > 0.9f && gg > 0.9f && bb > 0.9f; };
    int iconWhite = idle.count(cx - r, cy - r, cx + r, cy + r, white);
    ASSERT_GT(iconWhite, 30) << "no fire icon at the button's centre";
    auto [held, heldPressed] = hold("held");
    EXPECT_TRUE(heldPressed) << "a finger on the open button presses it";
    EXPECT_LT(held.count(cx - r, cy - r, cx + r, cy + r, white), iconWhite / 2)
        << "the pressed button shows no change, so the check below proves nothing";

    ASSERT_TRUE(g.ok({{"cmd", "key"}, {"key", "p"}, {"action", "press"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 3}}));
    ASSERT_EQ(g.get("UIController/PausePanel", "GameObject", "active"), true);
    Frame paused = shot(g, "paused");
    ASSERT_FALSE(paused.empty()) << error;
    auto [under, underPressed] = hold("paused-held");
    EXPECT_FALSE(underPressed) << "the fire button under the pause window took the finger";
    int changed = 0;
    for (int py = cy - r; py < cy + r; py++)
        for (int px = cx - r; px < cx + r; px++)
            for (int c = 0; c < 3; c++)
                changed += std::abs(under.channel(px, py, c) - paused.channel(px, py, c)) > 0.02f;
    EXPECT_EQ(changed, 0) << "the fire button under the pause window showed pressed";
}

}  // namespace
