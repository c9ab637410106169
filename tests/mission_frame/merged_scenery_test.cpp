// A mission frame is the same picture with its static scenery merged as drawn part by part:
// each mission is loaded and played a little, then the very same frame is drawn twice, once
// with merging off and once with it on, on the real renderer offscreen; again scope up. The
// same frame drawn in another order (by shader and material alone) is the same too.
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
#include "engine/render/render_fixture.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch.h"
#include "mission/game_manager.h"
#include "support/offscreen_display.h"
#include "weapons/gun.h"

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
        RenderSystem::get().setNearFirst(true);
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
    // The frame as the player first sees it, and through the scope, where a cell's parts are
    // culled one by one against the narrow view.
    for (bool scoped : {false, true}) {
        if (scoped) {
            if (auto* gm = findObjectOfType<game::GameManager>()) gm->CameraCutEnd();
            World::get().step(30);
            for (auto* gun : findObjectsOfType<game::Gun>())
                if (gun->isActiveAndEnabled()) gun->Zoom();
            World::get().step(60);
        }
        SCOPED_TRACE(scoped ? "scope up" : "scope down");
        StaticBatches::get().setEnabled(false);
        auto apart = draw();
        int apartDraws = RenderSystem::get().stats().drawCalls + RenderSystem::get().stats().shadowDrawCalls;
        StaticBatches::get().setEnabled(true);
        auto merged = draw();
        int mergedDraws = RenderSystem::get().stats().drawCalls + RenderSystem::get().stats().shadowDrawCalls;

        EXPECT_GT(StaticBatches::get().mergedRenderers(), 100) << "the mission's scenery is merged";
        EXPECT_LE(mergedDraws, apartDraws);
        // What scripts reach stays apart: the soldiers.
        for (GameObject* g : GameObject::findGameObjectsWithTag("Enemy"))
            for (auto* r : g->getComponentsInChildren<MeshRenderer>())
                EXPECT_FALSE(r->staticBatched()) << r->gameObject().path();

        // Drawn by shader and material alone: the depth test decides each pixel the same way,
        // so the same picture to the byte (surfaces in one plane would show here, as pixels
        // that change with the order).
        RenderSystem::get().setNearFirst(false);
        auto byMaterial = draw();
        RenderSystem::get().setNearFirst(true);
        int orderWorst = 0;
        int reordered = rendertest::pixelsApart(byMaterial, merged, 0, &orderWorst);
        EXPECT_EQ(reordered, 0) << "pixels apart of " << kWidth * kHeight << "; worst " << orderWorst;

        int worst = 0;
        int differ = rendertest::pixelsApart(apart, merged, 24, &worst);
        // Vertices placed on the processor rather than in the shader may round an edge the
        // other way.
        EXPECT_LE(differ, 12) << "pixels apart of " << kWidth * kHeight << "; worst " << worst;
        // The frame shows something: not one flat colour.
        std::vector<unsigned char> flat(apart.size());
        for (size_t i = 0; i < flat.size(); i++) flat[i] = apart[i % 4];
        EXPECT_GT(rendertest::pixelsApart(apart, flat, 24), kWidth * kHeight / 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, MergedScenery, ::testing::Values("mission01", "mission05", "mission13"));

}  // namespace
