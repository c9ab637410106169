// The night-vision filter and the motion blur, checked by pixels in an offscreen GL context.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/sdl_display.h"
#include "support/offscreen_display.h"
#include "platform/fps/night_vision_filter.h"

namespace {

engine::Display* offscreen(std::string& error) { return testsupport::offscreenDisplay(64, 48, error); }

// Draws a world holding nothing but a camera with a flat grey background, so a pixel's colour is
// that grey as changed by the effect under test.
class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        display = offscreen(error);
        // The macro must leave SetUp when there is no display, since the next lines dereference
        // it.
        if (!display) LONGSHOT_SKIP_WITHOUT_GL(error);
        engine::World::get().reset();
        engine::Screen::setSize(display->width(), display->height());
        engine::Screen::setResolution(0, 0, false);
        auto* go = engine::GameObject::create("MainCamera");
        go->setTag("MainCamera");
        camera = go->addComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.3f, 0.3f, 0.3f, 1.f};
    }
    void TearDown() override { engine::World::get().reset(); }
    // Renders one more frame and then reads a pixel from the default framebuffer, scaled to 0 to
    // 1. Each call therefore moves the world on, and two calls in a row can give different
    // colours. GL counts y from the bottom, so (0, 0) is the lower left corner.
    glm::vec3 pixel(int x, int y) {
        engine::World::get().step(1);
        unsigned char px[4];
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::vec3(px[0], px[1], px[2]) / 255.f;
    }
    engine::Display* display = nullptr;
    engine::Camera* camera = nullptr;
};

// Every threshold is relative to the 0.3 grey background or to the centre pixel, so the exact tint
// can change as long as green leads by more than twice and the corner stays at least a fifth
// darker.
TEST_F(Effects, NightVisionBrightensAndWashesGreenWithADarkRimOnlyWhileEnabled) {
    auto* nv = camera->gameObject().addComponent<platform::fps::NightVisionFilter>();
    nv->grain = 0;
    glm::vec3 centre = pixel(32, 24);
    EXPECT_GT(centre.g, 0.45f) << "brighter than the grey scene";
    EXPECT_GT(centre.g, centre.r * 2.f);
    EXPECT_GT(centre.g, centre.b * 2.f);
    glm::vec3 corner = pixel(0, 0);
    EXPECT_LT(corner.g, centre.g * 0.8f);
    nv->setEnabled(false);
    glm::vec3 off = pixel(32, 24);
    EXPECT_NEAR(off.r, 0.3f, 0.02f);
    EXPECT_NEAR(off.g, 0.3f, 0.02f);
}

// Each shown frame is 0.6 of the previous result plus 0.4 of the new picture.
TEST_F(Effects, MotionBlurKeepsPartOfTheFramesBefore) {
    camera->backgroundColor = {0.f, 0.f, 0.f, 1.f};
    auto* blur = camera->gameObject().addComponent<platform::fps::MotionBlur>();
    blur->blurAmount = 0.6f;
    // Renders a black frame to fill the blur's history; the colour returned is not needed.
    pixel(32, 24);
    camera->backgroundColor = {1.f, 1.f, 1.f, 1.f};
    EXPECT_NEAR(pixel(32, 24).r, 0.4f, 0.03f) << "the first white frame still carries the black ones";
    // The same call as above but one frame later: 0.6 * 0.4 + 0.4 * 1 = 0.64.
    EXPECT_NEAR(pixel(32, 24).r, 0.64f, 0.03f);
    blur->setEnabled(false);
    EXPECT_NEAR(pixel(32, 24).r, 1.f, 0.01f);
}

}  // namespace
