// A mission frame is the same picture with its static scenery merged as drawn part by part:
// each mission is loaded and played a little, then the very same frame is drawn twice, once
// with merging off and once with it on, on the real renderer offscreen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch.h"
#include "support/offscreen_display.h"

using namespace engine;
using render::RenderSystem;
using render::StaticBatches;

namespace {

constexpr int kWidth = 480, kHeight = 270;

class MergedScenery : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string error;
        display = testsupport::offscreenDisplay(kWidth, kHeight, error);
        if (!display) LONGSHOT_SKIP_WITHOUT_GL(error);
        log::setEcho(false);
        World::get().reset();
        Screen::setSize(display->width(), display->height());
        Screen::setResolution(0, 0, false);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        char tmpl[] = "/tmp/longshot-merged-XXXXXX";
        dir = mkdtemp(tmpl);
        Prefs::open(dir);
        Prefs::setString("MotionBlur", "False");  // still frames, no trail of the one before
    }
    void TearDown() override {
        StaticBatches::get().setEnabled(true);
        World::get().reset();
        Prefs::close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Draws the world as it stands (nothing moves between two calls) and reads it back.
    std::vector<unsigned char> draw() {
        RenderSystem::get().render();
        std::vector<unsigned char> px(size_t(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    Display* display = nullptr;
    std::string dir;
};

TEST_P(MergedScenery, AMissionFrameIsTheSamePicture) {
    std::string error;
    ASSERT_TRUE(SceneManager::loadSceneNow(GetParam(), &error)) << error;
    World::get().step(20);

    StaticBatches::get().setEnabled(false);
    auto apart = draw();
    int apartDraws = RenderSystem::get().stats().drawCalls + RenderSystem::get().stats().shadowDrawCalls;
    StaticBatches::get().setEnabled(true);
    auto merged = draw();
    int mergedDraws = RenderSystem::get().stats().drawCalls + RenderSystem::get().stats().shadowDrawCalls;

    EXPECT_GT(StaticBatches::get().mergedRenderers(), 100) << "the mission's scenery is merged";
    EXPECT_LT(mergedDraws, apartDraws);
    // What scripts reach stays apart: the soldiers, the player's rifle.
    for (GameObject* g : GameObject::findGameObjectsWithTag("Enemy"))
        for (auto* r : g->getComponentsInChildren<MeshRenderer>())
            EXPECT_FALSE(r->staticBatched()) << r->gameObject().path();

    int differ = 0, worst = 0;
    for (size_t i = 0; i < apart.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; c++) d = std::max(d, std::abs(int(apart[i + c]) - int(merged[i + c])));
        differ += d > 24;
        worst = std::max(worst, d);
    }
    // Vertices placed on the processor instead of in the shader may round an edge the other way.
    EXPECT_LE(differ, 12) << "pixels apart by more than 24 levels of " << kWidth * kHeight << "; worst "
                          << worst;
    // The frame shows something: not one flat colour.
    EXPECT_NE(std::vector<unsigned char>(apart.begin(), apart.begin() + 4),
              std::vector<unsigned char>(apart.begin() + (apart.size() / 2 & ~size_t(3)),
                                         apart.begin() + (apart.size() / 2 & ~size_t(3)) + 4));
}

INSTANTIATE_TEST_SUITE_P(Missions, MergedScenery, ::testing::Values("mission01", "mission05", "mission13"));

}  // namespace
