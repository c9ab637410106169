// Fitting the shadow map to what the cameras show: the map's window keeps to the world's texel
// grid (so shadows do not crawl while the view turns), never reaches past the shadowed square,
// and takes finer texels only for a small seen part; a caster is left out only where its
// shadow cannot fall in any camera's view.
#include "engine/render/shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

using namespace engine;
using render::ShadowFit;
using render::ShadowWindow;
using render::ViewVolume;

namespace {

// A square of 1024 texels of 0.1 on a grid anchored off the texel lines.
constexpr double kTexel = 0.1;
constexpr int kSize = 1024;
const glm::vec2 kOrigin(3.37f, -12.81f);
const glm::ivec2 kSquare(-700, -300);
glm::vec2 squareLo() {
    return glm::vec2(glm::dvec2(kOrigin) + glm::dvec2(kSquare) * kTexel);
}
glm::vec2 squareHi() {
    return squareLo() + float(kTexel * kSize);
}

bool whole(double x) {
    return std::abs(x - std::round(x)) < 1e-4;
}

TEST(ShadowFit, WindowKeepsToTheGridCoversWhatIsSeenAndStaysInTheSquare) {
    struct Case {
        const char* what;
        glm::vec2 lo, hi;  // share of the square seen, 0..1 per axis
        glm::ivec2 fineness;
    } cases[] = {
        {"all of it", {0, 0}, {1, 1}, {0, 0}},
        {"a strip", {0.3f, 0}, {0.5f, 1}, {4, 0}},
        {"a corner", {0.9f, 0.9f}, {1, 1}, {6, 6}},
        {"a sliver", {0.5f, 0.4f}, {0.51f, 0.43f}, {6, 6}},
        {"past the edge", {-0.5f, 0.2f}, {0.1f, 1.5f}, {6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec2 size = squareHi() - squareLo();
        glm::vec2 lo = squareLo() + c.lo * size, hi = squareLo() + c.hi * size;
        ShadowFit fit;
        ShadowWindow w = fit.fit(kOrigin, kTexel, kSquare, kSize, lo, hi);
        EXPECT_EQ(fit.fineness(), c.fineness);
        for (int a = 0; a < 2; a++) {
            EXPECT_NEAR(w.step[a], kTexel / std::exp2(c.fineness[a] * 0.5), 1e-9);
            EXPECT_TRUE(whole((w.corner[a] - kOrigin[a]) / w.step[a])) << "on the world's grid";
            double end = w.corner[a] + w.used[a] * w.step[a];
            EXPECT_LE(w.used[a], kSize);
            EXPECT_LE(w.corner[a], std::max(lo[a], squareLo()[a]) + 1e-4);
            EXPECT_GE(end, std::min(hi[a], squareHi()[a]) - 1e-4);
            EXPECT_GE(w.corner[a], squareLo()[a] - 1e-4) << "nothing shadowed outside the square";
            EXPECT_LE(end, squareHi()[a] + 1e-4);
        }
    }
}

// The view turning moves what is seen by any amount; the texels stay where they were in the
// world, and the fineness holds while the seen part grows a little.
TEST(ShadowFit, TurningTheViewMovesTheWindowByWholeTexels) {
    ShadowFit fit;
    glm::vec2 lo = squareLo() + glm::vec2(20.f, 30.f), span(9.f, 7.f);
    ShadowWindow first = fit.fit(kOrigin, kTexel, kSquare, kSize, lo, lo + span);
    glm::ivec2 fineness = fit.fineness();
    for (float turn : {0.013f, 0.31f, 1.7f, 4.44f}) {
        SCOPED_TRACE(turn);
        ShadowWindow w = fit.fit(kOrigin, kTexel, kSquare, kSize, lo + turn, lo + turn + span * 1.05f);
        EXPECT_EQ(fit.fineness(), fineness);
        for (int a = 0; a < 2; a++) {
            EXPECT_EQ(w.step[a], first.step[a]);
            EXPECT_TRUE(whole((w.corner[a] - first.corner[a]) / w.step[a]));
        }
    }
}

class ShadowCasters : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        Screen::setSize(160, 120);
        auto* go = GameObject::create("Camera");
        go->transform().setPosition({0, 2, 0});
        go->transform().lookAt({0, 0, 6});
        camera = go->addComponent<Camera>();
    }
    void TearDown() override { World::get().reset(); }
    Camera* camera = nullptr;
};

// The sun shines forward and down: shadows run along +z. Ground from y -1 to 0 and things
// up to 8 m tall can take a shadow.
TEST_F(ShadowCasters, OnlyThoseWhoseShadowCannotReachTheViewAreLeftOut) {
    glm::vec3 light = glm::normalize(glm::vec3(0, -1, 1));
    render::ShadowReceivers receivers;
    receivers.add({-50, -1, -50}, {50, 0, 250});  // the ground
    receivers.add({-1, 0, 40}, {1, 8, 42});       // a tower
    receivers.finish();
    ViewVolume v = ViewVolume::of(*camera, 100.f, receivers.lo(), receivers.hi());
    struct Case {
        const char* what;
        glm::vec3 lo, hi;
        bool catches;
    } cases[] = {
        {"in view", {-0.5f, 0, 9.5f}, {0.5f, 1, 10.5f}, true},
        {"a pole behind the camera, its shadow reaching ahead",
         {-0.25f, 0, -3.25f},
         {0.25f, 8, -2.75f},
         true},
        {"low behind the camera", {-0.25f, 0, -10.25f}, {0.25f, 0.5f, -9.75f}, false},
        {"far to the side", {39, 0, 4}, {41, 1, 6}, false},
        {"past the fog's end", {-1, 0, 140}, {1, 1, 142}, false},
        {"above the view, its shadow falling into it", {-1, 6, 14}, {1, 8, 16}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v.catchesShadow(c.lo, c.hi, light, receivers.travel(c.lo, c.hi, light)), c.catches)
            << c.what;
}

class ShadowPixels : public rendertest::GlTest {};

// What the pass leaves out must not cost a shadow on screen: a pole behind the camera still
// darkens the ground ahead, while a box whose shadow falls behind is not drawn into the map.
TEST_F(ShadowPixels, ACasterOutOfViewStillShadowsTheGroundInView) {
    auto* camGo = GameObject::create("Camera");
    camGo->transform().setPosition({0, 2, 0});
    camGo->transform().lookAt({0, 0, 6});
    auto* cam = camGo->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto* sunGo = GameObject::create("Sun");
    sunGo->transform().lookAt({0, -1, 1});
    auto* sun = sunGo->addComponent<Light>();
    sun->color = glm::vec4(1);
    sun->shadows = true;
    sun->shadowStrength = 1.f;
    auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
    settings->ambientLight = settings->ambientGroundColor = glm::vec4(0.2f, 0.2f, 0.2f, 1);
    rendertest::makeBox({0, -0.5f, 10}, {1, 1, 1, 1}, {30, 1, 40})->castShadows = false;
    rendertest::makeBox({0, 4, -3}, {1, 1, 1, 1}, {0.6f, 8, 0.6f});          // the pole
    rendertest::makeBox({0, 0.25f, -10}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f});  // its shadow stays behind
    glm::vec3 inShadow = cam->worldToScreenPoint({0, 0, 3.f});
    glm::vec3 open = cam->worldToScreenPoint({2, 0, 3.f});
    ASSERT_GT(inShadow.y, 0.f) << "the shadowed ground is in view";
    auto px = frame();
    EXPECT_TRUE(rendertest::near(at(px, int(inShadow.x), int(inShadow.y)), {0.2f, 0.2f, 0.2f}, 0.04f));
    EXPECT_GT(at(px, int(open.x), int(open.y)).r, 0.8f);
    EXPECT_EQ(render::RenderSystem::get().stats().shadowDrawCalls, 1) << "the pole, not the box behind";
}

}  // namespace
