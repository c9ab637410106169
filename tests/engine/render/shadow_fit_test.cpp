// Fitting the shadow map to what the cameras show: the map's window keeps to the world's texel
// grid (so shadows do not crawl while the view turns), never reaches past the shadowed square,
// and takes finer texels only for a small seen part; a caster is left out only where its
// shadow cannot fall in any camera's view.
#include "engine/render/shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch.h"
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

// A map drawn over one window stands in for another's only where every texel the other uses is
// the same texel in it, and it shadows nothing past the other's square.
TEST(ShadowFit, AWindowServesAnotherOnlyWithTheSameTexelsAndWithinItsSquare) {
    ShadowFit fit;
    glm::vec2 lo = squareLo() + glm::vec2(20.f, 15.f), hi = lo + glm::vec2(60.f, 40.f);
    ShadowWindow seen = fit.fit(kOrigin, kTexel, kSquare, kSize, lo, hi);
    ShadowWindow spare = seen.widened(8, kSize, kOrigin);
    for (int axis = 0; axis < 2; axis++) {
        EXPECT_EQ(spare.first[axis], seen.first[axis] - 8);
        EXPECT_EQ(spare.used[axis], seen.used[axis] + 16);
        EXPECT_NEAR(spare.corner[axis], kOrigin[axis] + spare.first[axis] * spare.step[axis], 1e-9);
    }
    auto moved = [&](glm::ivec2 texels, int finer = 0) {
        ShadowFit f;
        ShadowWindow w = f.fit(kOrigin, kTexel, kSquare, kSize, lo, hi);
        w.first += glm::dvec2(texels);
        if (finer) w.step /= std::sqrt(2.0);
        return w;
    };
    struct Case {
        const char* what;
        ShadowWindow frame;
        bool served;
    } cases[] = {
        {"the same window", seen, true},
        {"swayed within the spare texels", moved({5, -7}), true},
        {"swayed past them", moved({9, 0}), false},
        {"finer texels", moved({0, 0}, 1), false},
        {"nothing seen", ShadowWindow{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(spare.serves(c.frame), c.served) << c.what;
    // The square has moved on: the map's spare texels now lie past its edge.
    ShadowWindow along = seen;
    along.squareFirst.x = seen.first.x - 2;
    EXPECT_FALSE(spare.serves(along));
    // Grown no further than the square and the map allow.
    ShadowWindow edge = seen;
    edge.squareFirst.x = seen.first.x - 3;
    edge.used.y = kSize - 4;
    ShadowWindow grown = edge.widened(8, kSize, kOrigin);
    EXPECT_EQ(grown.first.x, seen.first.x - 3);
    EXPECT_EQ(grown.used.y, kSize);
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

// The merged scenery's shadows are drawn once and kept while nothing in them changes; the
// soldiers and whatever else scripts move are drawn over them every frame. Each frame must be
// the one drawn with every shadow afresh: a caster that moves, a merged wall taken apart and
// moved, the sun turning.
TEST_F(ShadowPixels, KeptSceneryShadowsGiveTheFrameDrawnAfresh) {
    auto* camGo = GameObject::create("Camera");
    camGo->transform().setPosition({3, 6, -6});
    camGo->transform().lookAt({3, 0, 5});
    camGo->addComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    auto* sun = rendertest::makeSunAndSettings({0.4f, -1, 0.3f}, true);
    sun->shadowStrength = 1.f;
    // One cell of merged scenery (ground, wall, crate) and a soldier.
    rendertest::makeBox({3, -0.5f, 6}, {1, 1, 1, 1}, {24, 1, 24})->castShadows = false;
    auto* wall = rendertest::makeBox({1, 1, 6}, {0.8f, 0.6f, 0.4f, 1}, {0.4f, 2, 3});
    rendertest::makeBox({6, 0.75f, 8}, {0.5f, 0.7f, 0.9f, 1}, {1.5f, 1.5f, 1.5f});
    auto* soldier = rendertest::makeBox({3, 1, 3}, {0.3f, 0.5f, 0.3f, 1}, {0.5f, 2, 0.5f});
    soldier->gameObject().setTag("Enemy");  // tagged: scripts find it, so it is never merged
    auto draw = [&](bool kept) {
        render::RenderSystem::get().setSceneryShadowsKept(kept, 0);  // kept however few they are
        return frame();
    };
    draw(true);  // the scenery is merged and its shadows drawn
    ASSERT_GE(render::StaticBatches::get().mergedRenderers(), 3);
    struct Step {
        const char* what;
        std::function<void()> change;
        int kept;  // whether the kept map may stand
    } steps[] = {
        {"nothing moves", [] {}, 1},
        {"the soldier walks",
         [&] {
             soldier->transform().setPosition({4.5f, 1, 2});
         },
         1},
        {"the soldier walks on",
         [&] {
             soldier->transform().setPosition({2, 1, 5});
         },
         1},
        {"a merged wall moves",
         [&] {
             wall->transform().setPosition({2, 1, 4});
         },
         0},
        {"the sun turns",
         [&] {
             sun->transform().lookAt({-0.3f, -1, 0.5f});
         },
         0},
    };
    std::vector<unsigned char> fresh;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        auto kept = draw(true);
        EXPECT_EQ(render::RenderSystem::get().stats().shadowKept, s.kept);
        fresh = draw(false);
        EXPECT_EQ(render::RenderSystem::get().stats().shadowKept, 0);
        EXPECT_EQ(rendertest::compareFrames(kept, fresh).worst, 0);
    }
    // So few scenery triangles go with the moving casters by default, and the map is not kept.
    render::RenderSystem::get().setSceneryShadowsKept(true);
    auto few = frame();
    EXPECT_EQ(render::RenderSystem::get().stats().shadowKept, 0);
    EXPECT_EQ(rendertest::compareFrames(few, fresh).worst, 0);
    // The frames compared hold shadows: without them the ground under the wall, the crate and
    // the soldier is lighter (about 50 pixels of this small frame).
    auto shadowed = frame();
    sun->shadows = false;
    EXPECT_GT(rendertest::pixelsApart(shadowed, frame(), 24), 30);
}

}  // namespace
