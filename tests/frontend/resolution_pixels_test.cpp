// The low resolution as the player sees it, offscreen on a 1280x720 screen: at 576 lines the
// 3D view is drawn into a 1024x576 image and scaled up, so a hard edge of the scenery comes
// out as a soft ramp, while the widgets over it are drawn at the screen's own size and keep
// edges one pixel sharp. At 720 lines the same edge is sharp again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "frontend/quality_manager.h"
#include "support/offscreen_display.h"

namespace {

using namespace engine;

class ResolutionPixels : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        display = testsupport::offscreenDisplay(1280, 720, error);
        if (!display) LONGSHOT_SKIP_WITHOUT_GL(error);
        log::setEcho(false);
        World::get().reset();
        Screen::setSize(display->width(), display->height());
        Screen::setResolution(0, 0, false);
        buildView();
    }
    void TearDown() override {
        World::get().reset();
        Screen::setResolution(0, 0, false);
    }

    // A white wall over black sky whose top edge crosses the screen, and a white widget
    // on the left with its own top edge at a whole pixel.
    void buildView() {
        auto* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        auto* c = cam->addComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        auto* sun = GameObject::create("Sun");
        sun->transform().lookAt({0, 0, 1});
        sun->addComponent<Light>()->color = glm::vec4(1);
        auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
        settings->ambientLight = settings->ambientGroundColor = {0, 0, 0, 1};
        auto* wall = GameObject::create("Wall");
        wall->transform().setPosition({0, -4.02f, 10});
        wall->transform().setLocalScale({40, 8, 0.2f});
        wall->addComponent<MeshFilter>()->mesh = Mesh::find("Cube");
        auto* r = wall->addComponent<MeshRenderer>();
        r->setSharedMaterial(Material::create("Standard"));
        r->material()->setColor({1, 1, 1, 1});

        auto* canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>();
        auto* badge = GameObject::create("Badge", canvas);
        auto* rt = badge->addComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {40, 200};
        rt->sizeDelta = {120, 300};
        badge->addComponent<ui::Image>();
    }

    // Pixels of one column (bottom row first) that match none of the flat colours of the
    // view: the sky, the lit wall and the white widget. A sharp edge has none.
    int softPixels(int x, int fromY, int toY) {
        World::get().step(1);
        const int w = display->width();
        std::vector<unsigned char> px(size_t(w) * display->height() * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, display->height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto red = [&](int px_, int py) { return int(px[(size_t(py) * w + px_) * 4]); };
        const int flat[] = {red(640, 700), red(640, 40), 255};
        int soft = 0;
        for (int y = fromY; y < toY; y++) {
            int v = red(x, y);
            bool onFlat = false;
            for (int f : flat) onFlat = onFlat || std::abs(v - f) <= 12;
            if (!onFlat) soft++;
        }
        return soft;
    }

    Display* display = nullptr;
};

TEST_F(ResolutionPixels, TheLowResolutionIsScaledUpWhileTheWidgetsStaySharp) {
    game::SetScreenResolution(576);
    EXPECT_EQ(render::RenderSystem::renderSize(), glm::ivec2(1024, 576));
    int sceneEdge = softPixels(640, 300, 420);
    EXPECT_FALSE(render::RenderSystem::get().drewDirectToScreen()) << "drawn into its own smaller image";
    EXPECT_GE(sceneEdge, 1) << "the wall's edge is scaled up from 576 lines";
    EXPECT_EQ(softPixels(100, 150, 550), 0) << "the widget is drawn at the screen's own lines";

    game::SetScreenResolution(720);
    EXPECT_EQ(render::RenderSystem::renderSize(), glm::ivec2(1280, 720));
    EXPECT_EQ(softPixels(640, 300, 420), 0) << "at the screen's own lines the edge is sharp";
}

}  // namespace
