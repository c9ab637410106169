// The renderer draws lit surfaces with variants that leave out what a draw cannot show (no
// shadow falls, no sand or snow lies, the ground's close-up grain out of reach). A variant
// must give the very picture the full shader gives: the same frame is drawn with copies of
// the shaders that know no switches, and compared pixel for pixel.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class ShaderVariants : public rendertest::GlTest {};

// A copy of the shader with its switches renamed, so the renderer finds none to use.
std::shared_ptr<Material> fullCopy(const std::string& name) {
    std::string src = std::regex_replace(Shader::find(name)->source(), std::regex("NO_"), "KEEP_");
    return std::make_shared<Material>(Shader::addSource("Test/Full" + name, src));
}

TEST_F(ShaderVariants, DrawTheSamePictureAsTheFullShaders) {
    // From above rolling ground: the grass right below (inside the grain's reach) and the
    // ground far off, a box on it, a sun casting no shadows.
    auto* cam = GameObject::create("Camera")->addComponent<Camera>();
    cam->transform().setPosition({0, 12, -30});
    cam->transform().lookAt({0, 0, 30});
    auto* sun = GameObject::create("Sun");
    sun->transform().lookAt({0.3f, -1, 0.5f});
    sun->addComponent<Light>()->shadows = false;
    GameObject::create("Settings")->addComponent<RenderSettings>();
    auto* ground = GameObject::create("Ground");
    ground->transform().setPosition({-200, 0, -200});
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = {400, 20, 400};
    terrain->resolution = 65;
    // Gently rolling: low enough that the eye stands clear above every tile.
    for (int z = 0; z < 65; z++)
        for (int x = 0; x < 65; x++)
            terrain->heights.push_back(0.15f + 0.1f * std::sin(x * 0.3f) * std::cos(z * 0.2f));
    auto* box = rendertest::makeBox({0, 2, 0}, {0.8f, 0.6f, 0.3f, 1}, {3, 3, 3});

    auto variants = frame();
    terrain->material = fullCopy("Terrain");
    box->setSharedMaterial(fullCopy("Standard"));
    box->material()->setColor({0.8f, 0.6f, 0.3f, 1});
    auto full = frame();
    ASSERT_EQ(variants.size(), full.size());
    int differ = 0, worst = 0;
    for (size_t i = 0; i < full.size(); i++) {
        int d = std::abs(int(variants[i]) - int(full[i]));
        differ += d > 1;
        worst = std::max(worst, d);
    }
    EXPECT_EQ(differ, 0) << "pixels apart by more than a level; worst " << worst;
    // The view holds both ground and box, so the comparison is of something.
    EXPECT_FALSE(rendertest::near(at(full, 80, 20), at(full, 80, 100), 0.02f));
}

}  // namespace
