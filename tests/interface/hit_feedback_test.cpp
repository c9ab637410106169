// The HUD's feedback on the first mission as shipped, drawn offscreen and read back by
// pixels: the hip crosshair in the middle with the scope down and the scope's own reticle
// there with it up, and the red edge strongest on the side a soldier's round came from.
#include "interface/hit_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "interface/ui_controller.h"
#include "mission/game_manager.h"
#include "platform/fps/bullet.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/fps/weapon_item.h"
#include "support/offscreen_display.h"
#include "weapons/gun.h"

using namespace engine;

namespace {

class HudFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        display = testsupport::offscreenDisplay(640, 360, error);
        if (!display) LONGSHOT_SKIP_WITHOUT_GL(error);
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        Screen::setSize(display->width(), display->height());
        Screen::setResolution(0, 0, false);
        ASSERT_TRUE(SceneManager::loadSceneNow(1, &error)) << error;
        // Past the opening objective: its panel comes up and the player closes it.
        auto* ui = findObjectOfType<game::UIController>();
        ASSERT_NE(ui, nullptr);
        GameObject* panel = ui->cameraCutObjectivePanel.get();
        ASSERT_NE(panel, nullptr);
        for (int i = 0; i < 600 && !panel->activeInHierarchy(); i++) frames(1);
        ASSERT_TRUE(panel->activeInHierarchy());
        frames(10);
        if (auto* gm = findObjectOfType<game::GameManager>()) gm->CameraCutEnd();
        frames(40);
        feedback = findObjectOfType<game::HitFeedback>();
        player = findObjectOfType<platform::fps::FirstPersonPlayer>();
        ASSERT_NE(feedback, nullptr);
        ASSERT_NE(player, nullptr);
        player->hitPoints = 100000;  // the test's rounds must not end the mission
    }
    void TearDown() override { World::get().reset(); }

    void frames(int n) {
        for (int i = 0; i < n; i++) {
            World::get().step(1);
            display->present();
        }
    }
    glm::vec3 pixel(int x, int y) {
        unsigned char px[4];
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::vec3(px[0], px[1], px[2]) / 255.f;
    }
    // How much redder than the rest the strip along one side of the screen is.
    float redness(int x) {
        float sum = 0;
        for (int y = 60; y < display->height() - 60; y += 20) {
            glm::vec3 c = pixel(x, y);
            sum += c.r - 0.5f * (c.g + c.b);
        }
        return sum;
    }
    void shot(const char* name) {
        if (const char* dir = std::getenv("LONGSHOT_SHOTS")) {
            std::string error;
            display->screenshot(std::string(dir) + "/" + name, 1, error);
        }
    }
    game::Gun* rifle() {
        auto* item = player->currentWeapon();
        return item ? item->gameObject().getComponent<game::Gun>() : nullptr;
    }
    // A soldier's round from `side` metres to the player's right (negative: left), at chest
    // height, flying straight at him.
    void roundFrom(float side) {
        Camera* cam = Camera::main();
        glm::vec3 right = cam->transform().right();
        right.y = 0;
        right = glm::normalize(right);
        glm::vec3 chest = player->transform().position() + glm::vec3(0, 1.2f, 0);
        glm::vec3 from = chest + right * side;
        platform::fps::Bullet::spawn(from, chest - from, 300.f, 5.f, false, nullptr);
    }

    Display* display = nullptr;
    game::HitFeedback* feedback = nullptr;
    platform::fps::FirstPersonPlayer* player = nullptr;
};

TEST_F(HudFeedback, TheHipCrosshairSitsInTheMiddleOnlyWithTheScopeDown) {
    const int cx = display->width() / 2, cy = display->height() / 2;
    // Looking down at the grass, whose blue is low: a white bar is the only pixel near the
    // centre with every channel high.
    auto* look = Camera::main()->gameObject().getComponent<platform::fps::FpsCameraController>();
    ASSERT_NE(look, nullptr);
    look->pitch = -12.f;
    frames(2);
    // One of the crosshair's bars, a few pixels right of the centre: its whitest pixel.
    auto bar = [&] {
        float best = 0.f;
        for (int dx = 5; dx <= 7; dx++)
            for (int dy = -1; dy <= 1; dy++) {
                glm::vec3 c = pixel(cx + dx, cy + dy);
                best = std::max(best, std::min({c.r, c.g, c.b}));
            }
        return best;
    };
    ASSERT_TRUE(feedback->crosshairShown);
    shot("hud_crosshair.png");
    EXPECT_GT(bar(), 0.6f) << "a white bar right of the centre";

    game::Gun* gun = rifle();
    ASSERT_NE(gun, nullptr);
    gun->Zoom();
    frames(60);
    ASSERT_TRUE(gun->Zooming);
    EXPECT_FALSE(feedback->crosshairShown);
    shot("hud_scoped.png");
    EXPECT_LT(bar(), 0.45f) << "only the scope's own reticle in the middle";

    gun->Zoom();
    frames(60);
    EXPECT_TRUE(feedback->crosshairShown);
    EXPECT_GT(bar(), 0.6f);
}

// The two markers by their pixels on one of the diagonal ticks: white for a round in the body,
// red for a head shot, the skull above only for the head shot, and both gone in a second.
TEST_F(HudFeedback, ABodyHitMarksWhiteAndAHeadShotRedWithItsSkull) {
    auto* look = Camera::main()->gameObject().getComponent<platform::fps::FpsCameraController>();
    ASSERT_NE(look, nullptr);
    look->pitch = -12.f;  // over the grass, so neither white nor red comes from the view
    frames(2);
    const int cx = display->width() / 2, cy = display->height() / 2;
    const float scale = display->height() / 720.f;
    // The up-right tick of each marker, and the skull's brow above the head shot's.
    auto tick = [&](float size) {
        glm::vec3 best(0.f);
        float r = size * 0.5f * 0.62f * 0.7071f * scale;
        for (int d = -1; d <= 1; d++) {
            glm::vec3 c = pixel(cx + int(r) + d, cy + int(r) + d);
            if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
        }
        return best;
    };
    auto skull = [&] { return pixel(cx, cy + int(86 * scale + 6 * scale)); };
    const glm::vec3 grassSkull = skull();

    struct Case {
        int zone;
        int marker;
        float size;
        bool red;
    };
    for (Case k :
         {Case{0, game::HitFeedback::BodyHit, 64, false}, Case{1, game::HitFeedback::HeadShot, 96, true}}) {
        SCOPED_TRACE(k.zone);
        player->NoteStrike(k.zone, false);
        frames(7);  // past its pop-in
        EXPECT_EQ(feedback->marker, k.marker);
        shot(k.red ? "hud_marker_head.png" : "hud_marker_body.png");
        glm::vec3 c = tick(k.size);
        if (k.red) {
            EXPECT_GT(c.r, 0.7f);
            EXPECT_LT(c.g, 0.4f) << "a red tick";
            glm::vec3 s = skull();
            EXPECT_GT(s.r, grassSkull.r + 0.3f) << "and the skull above it";
        } else {
            EXPECT_GT(std::min({c.r, c.g, c.b}), 0.7f) << "a white tick";
            EXPECT_LT(std::abs(skull().r - grassSkull.r), 0.1f) << "no skull for a body hit";
        }
        frames(50);
        EXPECT_EQ(feedback->marker, game::HitFeedback::None);
    }
}

TEST_F(HudFeedback, TheRedEdgeIsStrongestOnTheSideTheRoundCameFrom) {
    const int left = 8, right = display->width() - 9;
    const float calmLeft = redness(left), calmRight = redness(right);
    for (float side : {-4.f, 4.f}) {
        int before = player->hitsTaken;
        roundFrom(side);
        frames(4);
        ASSERT_EQ(player->hitsTaken, before + 1) << "the round reaches him";
        shot(side < 0 ? "hud_damage_left.png" : "hud_damage_right.png");
        float l = redness(left) - calmLeft, r = redness(right) - calmRight;
        if (side < 0) {
            EXPECT_LT(feedback->damageSide, -0.9f);
            EXPECT_GT(l, r + 0.5f) << "the left edge burns from a round from the left";
        } else {
            EXPECT_GT(feedback->damageSide, 0.9f);
            EXPECT_GT(r, l + 0.5f) << "and the right from the right";
        }
        EXPECT_GT(l, 0.2f) << "both edges show some red";
        EXPECT_GT(r, 0.2f);
        // Gone within a second and a half.
        frames(90);
        EXPECT_EQ(feedback->damageLevel, 0.f);
        EXPECT_NEAR(redness(left), calmLeft, 0.3f);
    }
}

}  // namespace
