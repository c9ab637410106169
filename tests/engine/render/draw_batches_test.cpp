// On the software rasteriser a pass is handed over in batches of a few thousand triangles,
// so the driver never holds a whole pass sorted into tiles. Shading a pass in pieces must
// give the very picture of shading it whole: overlapping shapes in many colours, with a
// sun that casts shadows (so the shadow pass is cut up too), are drawn both ways and
// compared pixel for pixel.
#include "engine/render/draw_batches.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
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
    for (int z = 0; z < 10; z++)
        for (int x = 0; x < 12; x++) {
            auto* ball =
                rendertest::makeBox({x - 5.5f, 0.6f + 0.3f * (x % 3), z * 1.1f},
                                    {(x % 4) / 3.f, (z % 5) / 4.f, ((x + z) % 3) / 2.f, 1}, glm::vec3(1.4f));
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

}  // namespace
