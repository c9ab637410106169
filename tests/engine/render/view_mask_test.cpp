// The cameras leave unshaded what is sure to be painted over: the meshes of a camera drawn
// later (the rifle over the world) and widgets that hide the view (the scope's surround). The
// picture must not change: nothing outside those areas goes missing, and an area is shaded
// again as soon as what covered it goes or fades.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/view_occluder.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::makeBox;
using rendertest::near;

namespace {

class ViewMask : public rendertest::GlTest {
protected:
    // A red wall filling the view of a camera at the origin, lit straight on.
    Camera* world() {
        auto* cam = GameObject::create("Main Camera")->addComponent<Camera>();
        cam->gameObject().setTag("MainCamera");
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = glm::vec4(0, 0, 1, 1);
        cam->cullingMask = ~(1 << 8);
        auto* sun = GameObject::create("Sun");
        sun->transform().lookAt({0, 0, 1});
        sun->addComponent<Light>()->color = glm::vec4(1);
        auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
        settings->ambientLight = settings->ambientGroundColor = glm::vec4(0, 0, 0, 1);
        makeBox({0, 0, 5}, {1, 0, 0, 1}, {40, 40, 0.2f});
        return cam;
    }
    // A black widget over the whole screen; with `cutout` it is a scope's surround, black
    // only outside the round window in the middle.
    static ui::Image* cover(float cutout) {
        auto* canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>();
        auto* go = GameObject::create("Cover", canvas);
        go->addComponent<ui::RectTransform>()->stretch();
        auto* image = go->addComponent<ui::Image>();
        image->color = glm::vec4(0, 0, 0, 1);
        if (cutout > 0.f) {
            ui::Sprite::draw("TestSurround", 128, 128,
                             [cutout](glm::vec2 p) { return glm::length(p) >= cutout ? 1.f : 0.f; });
            image->sprite = "TestSurround";
        }
        go->addComponent<ui::ViewOccluder>()->circleCutout = cutout;
        return image;
    }
    int maskDraws() const { return render::RenderSystem::get().stats().maskDrawCalls; }
};

TEST_F(ViewMask, ASurroundHidesOnlyWhatItCoversAndTheViewReturnsWhenItGoes) {
    world();
    ui::Image* surround = cover(0.9f);
    auto px = frame();
    EXPECT_GT(maskDraws(), 0) << "the surround is laid into the view's depth";
    // The window (a circle 0.9 of the half height, stretched over the 4:3 screen) shows the wall
    // to its rim; the corners are the surround's black.
    EXPECT_TRUE(near(at(px, 80, 60), {1, 0, 0}, 0.05f)) << "the window's centre";
    for (glm::ivec2 p :
         {glm::ivec2(80, 60 + 48), glm::ivec2(80, 60 - 48), glm::ivec2(80 + 64, 60), glm::ivec2(80 - 64, 60)})
        EXPECT_TRUE(near(at(px, p.x, p.y), {1, 0, 0}, 0.05f))
            << "inside the window's rim at " << p.x << "," << p.y;
    EXPECT_TRUE(near(at(px, 2, 2), {0, 0, 0}, 0.02f)) << "a corner under the surround";

    // Faded, the surround shows the view through it: that view must have been drawn.
    surround->color.a = 0.5f;
    px = frame();
    EXPECT_EQ(maskDraws(), 0);
    EXPECT_TRUE(near(at(px, 2, 2), {0.5f, 0, 0}, 0.06f)) << "the wall through the faded corner";

    // Gone, the whole wall is back on the next frame.
    surround->color.a = 1.f;
    frame();
    surround->gameObject().setActive(false);
    px = frame();
    EXPECT_EQ(maskDraws(), 0);
    EXPECT_TRUE(near(at(px, 2, 2), {1, 0, 0}, 0.05f)) << "the corner once the surround is hidden";
}

TEST_F(ViewMask, ABarOverAScaledViewStillLeavesTheRestShaded) {
    world();
    // A bar over the left half of the screen, drawn over a view at half the resolution.
    auto* image = cover(0.f);
    auto* rt = image->gameObject().getComponent<ui::RectTransform>();
    rt->anchorMax = {0.5f, 1.f};
    Screen::setResolution(80, 60, false);
    auto px = frame();
    EXPECT_GT(maskDraws(), 0);
    EXPECT_TRUE(near(at(px, 20, 60), {0, 0, 0}, 0.02f)) << "under the bar";
    for (int x : {82, 84, 120, 158})
        EXPECT_TRUE(near(at(px, x, 60), {1, 0, 0}, 0.05f)) << "right of the bar at x " << x;
    Screen::setResolution(0, 0, false);
}

TEST_F(ViewMask, ALaterCameraMasksOnlyWhereItPaints) {
    world();
    auto* weaponCam = GameObject::create("Weapon Camera")->addComponent<Camera>();
    weaponCam->clearFlags = CameraClearFlags::Depth;
    weaponCam->cullingMask = 1 << 8;
    weaponCam->depth = 1;
    auto* gun = makeBox({0, 0, 4}, {0, 1, 0, 1}, {1, 1, 1});
    gun->gameObject().setLayer(8);
    auto px = frame();
    EXPECT_GT(maskDraws(), 0) << "the rifle's camera is laid into the world camera's depth";
    EXPECT_TRUE(near(at(px, 80, 60), {0, 1, 0}, 0.05f)) << "the rifle";
    EXPECT_TRUE(near(at(px, 80, 2), {1, 0, 0}, 0.05f)) << "the world round it";

    // A later camera drawing into part of the screen only paints there: where its meshes lie
    // outside its viewport the world stays.
    weaponCam->rect = {0.f, 0.f, 0.25f, 1.f};
    px = frame();
    EXPECT_EQ(maskDraws(), 0);
    EXPECT_TRUE(near(at(px, 80, 60), {1, 0, 0}, 0.05f)) << "the world where the small camera does not draw";
}

}  // namespace
