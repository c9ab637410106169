// The sky's clouds read their noise from a lattice baked once instead of hashing it in place
// for every pixel. The baked clouds must be the ones hashed in place: the same views are drawn
// both ways (the sky's shader built with CLOUD_HASH_IN_PLACE) and compared pixel for pixel.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class Sky : public rendertest::GlTest {
protected:
    void TearDown() override {
        render::RenderSystem::get().skyMaterial()->setShader(Shader::find("Hidden/Sky"));
        GlTest::TearDown();
    }
};

TEST_F(Sky, BakedCloudsMatchTheCloudsHashedInPlace) {
    auto baked = Shader::find("Hidden/Sky");
    ASSERT_TRUE(baked);
    auto hashed =
        Shader::addSource("Test/SkyHashedInPlace", "#define CLOUD_HASH_IN_PLACE 1\n" + baked->source());
    auto& sky = *render::RenderSystem::get().skyMaterial();

    auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
    settings->cloudCover = 0.6f;
    auto* sun = GameObject::create("Sun");
    sun->transform().lookAt({0.4f, -0.5f, 1});
    sun->addComponent<Light>()->shadows = false;
    auto* cam = GameObject::create("Camera")->addComponent<Camera>();
    cam->fieldOfView = 70;

    // Views low over the horizon, where the clouds reach furthest across the lattice, in four
    // directions; one high up; and one far off, past where the first bake reaches, so the
    // lattice is baked again round the new place.
    struct View {
        glm::vec3 position, direction;
    };
    const View views[] = {
        {{0, 2, 0}, {0, 0.12f, 1}},          {{0, 2, 0}, {1, 0.12f, 0}},
        {{0, 2, 0}, {0, 0.12f, -1}},         {{0, 2, 0}, {-1, 0.12f, 0}},
        {{40, 30, -70}, {0.3f, 1.2f, 0.5f}}, {{2600, 5, -1900}, {-0.6f, 0.3f, 0.8f}},
    };
    for (const View& v : views) {
        cam->transform().setPosition(v.position);
        cam->transform().lookAt(v.position + v.direction);
        sky.setShader(baked);
        auto fromLattice = frame();
        sky.setShader(hashed);
        auto inPlace = frame();
        ASSERT_EQ(fromLattice.size(), inPlace.size());
        // Values kept in 256ths leave a channel a level out here and there, two at most, and
        // that rarely.
        rendertest::FrameGap gap = rendertest::compareFrames(fromLattice, inPlace);
        EXPECT_LE(gap.worst, 2) << "camera at " << v.position.x << ", " << v.position.z;
        EXPECT_LT(gap.overALevel, int(inPlace.size() / 200))
            << "camera at " << v.position.x << ", " << v.position.z << ": channels two levels apart";
        // There are clouds in the view, so the comparison is of something.
        settings->cloudCover = 0;
        auto clear = frame();
        settings->cloudCover = 0.6f;
        int clouded = 0;
        for (size_t i = 0; i < clear.size(); i++) clouded += std::abs(int(clear[i]) - int(inPlace[i])) > 8;
        EXPECT_GT(clouded, int(clear.size() / 50)) << "camera at " << v.position.x << ", " << v.position.z;
    }
}

}  // namespace
