// The scope picture as the player sees it, drawn offscreen and read back by pixels: black
// outside the eyepiece's circle, the view inside, the reticle across the middle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/sdl_display.h"
#include "support/offscreen_display.h"
#include "platform/fps/weapon_holder.h"
#include "platform/touch/virtual_input.h"
#include "weapons/gun.h"

namespace {

// The pixel positions in the test are written for this 320 by 180 size and have to change with it.
// A null result means no display, with the reason in `error`.
engine::Display* offscreen(std::string& error) { return testsupport::offscreenDisplay(320, 180, error); }

// Draws the armed player's real prefab and judges the scope by single pixels, so layout, camera
// and overlay are tested together.
class ScopeView : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        display = offscreen(error);
        // The rest of SetUp uses `display`, so it must not be reached without one. googletest
        // still runs TearDown after a skip, which is why that does not touch the display.
        if (!display) LONGSHOT_SKIP_WITHOUT_GL(error);
        engine::log::setEcho(false);
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        // Matches the logical screen to the display, so the overlay is laid out for the pixels
        // that are read back.
        engine::Screen::setSize(display->width(), display->height());
        engine::Screen::setResolution(0, 0, false);
        platform::touch::VirtualInput::reset();
        auto* g = engine::GameObject::create("Ground");
        // The slab is 0.1 thick and centred on the origin, so its top lies at 0.05, the height at
        // which the player is placed.
        g->addComponent<engine::BoxCollider>()->size = {100, 0.1f, 100};
        auto* player = engine::instantiate("player_armed", {0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(player, nullptr);
        auto* holder = player->getComponent<platform::fps::WeaponHolder>();
        gun = holder->weaponObject(1)->getComponent<game::Gun>();
        camera = gun->NormalCamera.get();
        // A flat colour far from black, so that one pixel is enough to tell the open view from the
        // overlay.
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.8f, 0.6f, 0.4f, 1.f};
        frames(60);
    }
    void TearDown() override {
        platform::touch::VirtualInput::reset();
        engine::World::get().reset();
    }
    // Every step is followed by a present, so the pixels read afterwards belong to the latest
    // state of the world.
    void frames(int n) {
        for (int i = 0; i < n; i++) {
            engine::World::get().step(1);
            display->present();
        }
    }
    // OpenGL counts rows from the bottom, so y = 170 is near the top of the picture. Bytes are
    // scaled to the range 0 to 1 to compare with the camera's background colour.
    glm::vec3 pixel(int x, int y) {
        unsigned char px[4];
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::vec3(px[0], px[1], px[2]) / 255.f;
    }
    void snapshot(const char* name) {
        // LONGSHOT_SHOTS=dir keeps the frames for a person to look at.
        if (const char* dir = std::getenv("LONGSHOT_SHOTS")) {
            std::string error;
            display->screenshot(std::string(dir) + "/" + name, 2, error);
        }
    }
    static bool black(glm::vec3 c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }
    // Red and green are enough here: black differs from the background by 0.8 and 0.6, far beyond
    // the tolerance of 0.05.
    static bool background(glm::vec3 c) {
        return std::abs(c.r - 0.8f) < 0.05f && std::abs(c.g - 0.6f) < 0.05f;
    }

    engine::Display* display = nullptr;
    game::Gun* gun = nullptr;
    engine::Camera* camera = nullptr;
};

// The corner is read before and after zooming, so the black can only count as the scope's
// surround. The post is looked for in rows 89 and 90, because the middle of 180 rows falls between
// them.
TEST_F(ScopeView, TheOverlayBlacksOutAllButTheEyepieceWhileZoomed) {
    frames(1);
    snapshot("rifle_hip.png");
    EXPECT_TRUE(background(pixel(5, 5))) << "no surround before the scope is up";
    EXPECT_FALSE(black(pixel(160, 170)));

    platform::touch::VirtualInput::pressButton("Zoom");
    frames(60);
    // Stops the test if the zoom never came on, since the pixel checks below would then say
    // nothing about the scope.
    ASSERT_TRUE(gun->Zooming);
    frames(1);
    snapshot("rifle_scope.png");
    EXPECT_TRUE(black(pixel(5, 5))) << "corner";
    EXPECT_TRUE(black(pixel(10, 90))) << "left of the eyepiece";
    EXPECT_TRUE(black(pixel(310, 90))) << "right of the eyepiece";
    // Taken diagonally, about 35 pixels from the centre, to stay clear of the reticle's horizontal
    // and vertical lines.
    EXPECT_TRUE(background(pixel(160 + 25, 90 + 25))) << "the view inside the circle";
    // The thick post of the reticle, 265 canvas units right of the centre (a quarter scale here).
    EXPECT_TRUE(black(pixel(160 + 66, 90)) || black(pixel(160 + 66, 89))) << "the right post";
}

}  // namespace
