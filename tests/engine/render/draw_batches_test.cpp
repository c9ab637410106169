// On the software rasteriser a pass is handed over in batches of a few thousand triangles,
// so the driver never holds a whole pass sorted into tiles. Shading a pass in pieces must
// give the very picture of shading it whole: overlapping shapes in many colours, with a
// sun that casts shadows (so the shadow pass is cut up too, in its larger batches), are drawn
// both ways and compared pixel for pixel.
#include "engine/render/draw_batches.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class DrawBatches : public rendertest::GlTest {
protected:
    void TearDown() override {
        render::setBatchesDraws(wasOn);
        rendertest::GlTest::TearDown();
    }
    bool wasOn = render::batchesDraws();
};

TEST_F(DrawBatches, ShadeThePictureOfAWholePass) {
    auto* cam = GameObject::create("Camera")->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = glm::vec4(0.2f, 0.3f, 0.5f, 1);
    cam->transform().setPosition({0, 6, -14});
    cam->transform().lookAt({0, 0, 4});
    rendertest::makeSunAndSettings({0.4f, -1, 0.6f}, true);
    rendertest::makeBox({0, -0.5f, 4}, {0.5f, 0.6f, 0.4f, 1}, {30, 1, 30});
    // Rows of spheres crowding into one another, far ones drawn over by near ones.
    for (int z = 0; z < 20; z++)
        for (int x = 0; x < 24; x++) {
            auto* ball =
                rendertest::makeBox({x * 0.5f - 5.75f, 0.6f + 0.3f * (x % 3), z * 0.55f},
                                    {(x % 4) / 3.f, (z % 5) / 4.f, ((x + z) % 3) / 2.f, 1}, glm::vec3(0.8f));
            ball->gameObject().getComponent<MeshFilter>()->mesh = Mesh::find("Sphere");
        }

    render::setBatchesDraws(false);
    auto whole = frame();
    render::setBatchesDraws(true);
    long before = render::drawBatchesFlushed();
    auto batched = frame();
    EXPECT_GT(render::drawBatchesFlushed() - before, 4) << "the passes were not cut into batches";
    ASSERT_EQ(whole.size(), batched.size());
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); i++) differ += whole[i] != batched[i];
    EXPECT_EQ(differ, 0u) << "bytes differ between the whole and the batched pass";
    // The frame holds shapes of several colours, so the comparison is of something.
    EXPECT_FALSE(rendertest::near(at(whole, 80, 60), at(whole, 20, 30), 0.02f));
}

// Each batch costs the rasteriser's threads a meeting at its end and the main thread a wait.
// A shaded pass is worth it (it holds 4 MB a batch); a depth-only one, like the shadow pass,
// holds little per triangle and shades next to nothing, so it goes in batches eight times
// larger. A batch is counted from the target it is drawn into: binding another hands the
// last one's draws over anyway.
TEST_F(DrawBatches, ADepthOnlyPassGoesInLargerBatches) {
    auto shaded = std::make_shared<RenderTexture>(64, 64);
    GLuint depthTexture = 0, depthOnly = 0;
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 64, 64, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glGenFramebuffers(1, &depthOnly);
    glBindFramebuffer(GL_FRAMEBUFFER, depthOnly);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);

    render::setBatchesDraws(true);
    // Draws of 1000 triangles, each into the target of its letter: s shaded, d depth-only.
    auto flushes = [&](const std::string& targets) {
        long before = render::drawBatchesFlushed();
        for (char t : targets) {
            glBindFramebuffer(GL_FRAMEBUFFER, t == 's' ? shaded->framebuffer() : depthOnly);
            render::noteDrawn(1000);
        }
        render::forgetDrawBatches();  // the next case starts on an empty batch
        return render::drawBatchesFlushed() - before;
    };
    const struct {
        std::string targets;
        long flushes;
    } cases[] = {
        {std::string(80, 's'), 10},                             // 80 000 shaded triangles
        {std::string(80, 'd'), 1},                              // as many into depth alone
        {std::string(6, 's') + std::string(6, 'd') + "ss", 0},  // no target reaches its batch
        {std::string(7, 's') + "d" + std::string(7, 's'), 0},   // the pass was handed over between
        {std::string(60, 'd') + std::string(8, 's'), 1},        // depth short of a batch, then a shaded batch
    };
    for (const auto& c : cases) EXPECT_EQ(flushes(c.targets), c.flushes) << c.targets;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &depthOnly);
    glDeleteTextures(1, &depthTexture);
}

}  // namespace
