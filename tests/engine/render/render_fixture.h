#pragma once
// An offscreen GL display shared by the pixel tests of this binary, and helpers to read the
// frame back. Tests skip with a message where no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/sdl_display.h"
#include "support/offscreen_display.h"

namespace rendertest {

inline engine::Display* sharedDisplay(std::string& error) {
    return testsupport::offscreenDisplay(160, 120, error);
}

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        display = sharedDisplay(error);
        if (!display) LONGSHOT_SKIP_WITHOUT_GL(error);
        engine::World::get().reset();
        engine::Screen::setSize(display->width(), display->height());
        engine::Screen::setResolution(0, 0, false);
    }
    void TearDown() override { engine::World::get().reset(); }

    // Runs one frame and reads the screen back (RGBA, bottom row first).
    std::vector<unsigned char> frame() {
        engine::World::get().step(1);
        int w = display->width(), h = display->height();
        std::vector<unsigned char> px(size_t(w) * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    glm::vec3 at(const std::vector<unsigned char>& px, int x, int y) const {
        size_t i = (size_t(y) * display->width() + x) * 4;
        return glm::vec3(px[i], px[i + 1], px[i + 2]) / 255.f;
    }
    glm::vec3 pixel(int x, int y) { return at(frame(), x, y); }

    engine::Display* display = nullptr;
};

// A sun shining towards `towards`, and the scene's render settings beside it.
inline engine::Light* makeSunAndSettings(glm::vec3 towards, bool shadows) {
    auto* sun = engine::GameObject::create("Sun");
    sun->transform().lookAt(towards);
    auto* light = sun->addComponent<engine::Light>();
    light->shadows = shadows;
    engine::GameObject::create("Settings")->addComponent<engine::RenderSettings>();
    return light;
}

// A cube with the lit standard material in its own colour.
inline engine::MeshRenderer* makeBox(glm::vec3 pos, glm::vec4 color, glm::vec3 scale = glm::vec3(1)) {
    auto* go = engine::GameObject::create("Box");
    go->transform().setPosition(pos);
    go->transform().setLocalScale(scale);
    go->addComponent<engine::MeshFilter>()->mesh = engine::Mesh::find("Cube");
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->setSharedMaterial(engine::Material::create("Standard"));
    r->material()->setColor(color);
    return r;
}

// How far apart two frames of the same size are: channels more than a level apart, and the
// widest gap of any channel.
struct FrameGap {
    int overALevel = 0, worst = 0;
};
inline FrameGap compareFrames(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    FrameGap gap;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        int d = std::abs(int(a[i]) - int(b[i]));
        gap.overALevel += d > 1;
        gap.worst = std::max(gap.worst, d);
    }
    return gap;
}

// RGBA pixels of two frames whose colour differs by more than `levels` in some channel, and
// the widest gap of any channel.
inline int pixelsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int levels,
                       int* worst = nullptr) {
    int apart = 0, widest = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; c++) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        apart += d > levels;
        widest = std::max(widest, d);
    }
    if (worst) *worst = widest;
    return apart;
}

inline bool near(glm::vec3 a, glm::vec3 b, float tolerance = 0.04f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

}  // namespace rendertest
