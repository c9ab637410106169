// The order opaque surfaces are drawn in: near before far, so what a near surface hides is
// never shaded, and the same on every run, so where two surfaces lie in one plane the same one
// wins whatever the addresses their materials happen to get.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/static_batch.h"
#include "render_fixture.h"

using namespace engine;
using render::RenderSystem;
using render::Shaded;
using render::StaticBatches;

namespace {

class DrawOrderTest : public rendertest::GlTest {
protected:
    void SetUp() override {
        rendertest::GlTest::SetUp();
        if (IsSkipped()) return;
        RenderSystem::get().setCountShading(true);
    }
    void TearDown() override {
        RenderSystem::get().setCountShading(false);
        RenderSystem::get().setNearFirst(true);
        StaticBatches::get().setEnabled(true);
        rendertest::GlTest::TearDown();
    }
    // A camera at the origin looking along +z over a plain background (no sky to count).
    void makeScene() {
        auto* cam = GameObject::create("Camera")->addComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->transform().lookAt({0, 0, 1});
        rendertest::makeSunAndSettings({0.3f, -1, 0.5f}, false);
    }
    static std::shared_ptr<Material> material(glm::vec4 colour) {
        auto m = Material::create("Standard");
        m->setColor(colour);
        return m;
    }
    static void box(std::shared_ptr<Material> m, glm::vec3 at, glm::vec3 size) {
        auto* go = GameObject::create("Box");
        go->transform().setPosition(at);
        go->transform().setLocalScale(size);
        go->addComponent<MeshFilter>()->mesh = Mesh::find("Cube");
        go->addComponent<MeshRenderer>()->setSharedMaterial(std::move(m));
    }
    static long shadedScenery() { return RenderSystem::get().stats().shaded[size_t(Shaded::Scenery)]; }
};

TEST_F(DrawOrderTest, NearSurfacesDrawFirstSoWhatTheyHideIsNeverShaded) {
    // The far wall's material is made first, so by shader and material alone it draws first
    // and the crate in front is shaded over it.
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged scenery" : "renderers apart");
        World::get().reset();
        StaticBatches::get().setEnabled(merged);
        makeScene();
        box(material({0.6f, 0.6f, 0.6f, 1}), {0, 0, 30}, {60, 40, 1});
        box(material({0.7f, 0.4f, 0.2f, 1}), {0, 0, 3}, {1.2f, 1.2f, 1.2f});
        long pixels = long(display->width()) * display->height();

        RenderSystem::get().setNearFirst(false);
        auto byMaterial = frame();
        long shadedByMaterial = shadedScenery();
        RenderSystem::get().setNearFirst(true);
        auto nearFirst = frame();
        long shadedNearFirst = shadedScenery();

        EXPECT_EQ(StaticBatches::get().mergedRenderers(), merged ? 2 : 0);
        EXPECT_EQ(rendertest::pixelsApart(byMaterial, nearFirst, 0), 0) << "the same picture either way";
        // The wall fills the view: every pixel once, and the crate's pixels twice by material.
        EXPECT_EQ(shadedNearFirst, pixels);
        EXPECT_GT(shadedByMaterial, pixels + pixels / 10);
    }
}

TEST_F(DrawOrderTest, SurfacesInOnePlaneDrawTheSameWhereverTheirMaterialsLie) {
    // Two boxes in the very same place, in two materials: the one drawn last wins every pixel.
    // The scene is made twice, once with the second material at a higher address than the
    // first and once at a lower one (the heap hands back freed blocks last in, first out);
    // the pictures must be the same.
    std::vector<std::vector<unsigned char>> pictures;
    for (bool lowerSecond : {false, true}) {
        World::get().reset();
        makeScene();
        std::shared_ptr<Material> first, second;
        std::vector<std::shared_ptr<Material>> held;
        for (int tries = 0; tries < 16 && !second; tries++) {
            auto a = material({0.8f, 0.2f, 0.15f, 1}), b = material({0.2f, 0.3f, 0.8f, 1});
            if ((b.get() < a.get()) == lowerSecond) {
                first = a;
                second = b;
            }
            held.push_back(std::move(a));
            held.push_back(std::move(b));
            // Freed in the order made, so the next pair comes back the other way round.
            if (tries % 2 == 0 && !second) held.clear();
        }
        if (!second) GTEST_SKIP() << "this allocator never handed out the addresses the test needs";
        box(first, {0, 0, 6}, {3, 3, 1});
        box(second, {0, 0, 6}, {3, 3, 1});
        pictures.push_back(frame());
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(rendertest::pixelsApart(pictures[0], pictures[1], 0), 0);
    glm::vec3 centre = at(pictures[1], display->width() / 2, display->height() / 2);
    EXPECT_GT(centre.b, centre.r) << "the material made second is drawn last";
}

}  // namespace
