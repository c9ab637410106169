// The renderer draws lit surfaces with variants that leave out what a draw cannot show (no
// shadow falls, no sand or snow lies, the ground's close-up grain out of reach, no slope
// steep enough for rock, no texture to read). A variant
// must give the very picture the full shader gives: the same frame is drawn with copies of
// the shaders that know no switches, and compared pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class ShaderVariants : public rendertest::GlTest {
protected:
    // A mission's ground (its size and mesh, hills, sand, the eye at a standing height) seen at the
    // size a pixel has in play (the view's angle cut to what a pixel spans on a screen of 720
    // lines at 60 degrees), looking down into the grass and out along the ground to the far
    // tiles: every view drawn with the game's shader and with `reference`, each pixel within a
    // level.
    void expectGroundAsDrawnWith(const std::shared_ptr<Material>& reference);
};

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
    rendertest::makeSunAndSettings({0.3f, -1, 0.5f}, false);
    auto* ground = GameObject::create("Ground");
    ground->transform().setPosition({-200, 0, -200});
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = {400, 20, 400};
    terrain->resolution = 65;
    // Gently rolling: low enough that the eye stands clear above every tile.
    for (int z = 0; z < 65; z++)
        for (int x = 0; x < 65; x++)
            terrain->heights.push_back(0.15f + 0.1f * std::sin(x * 0.3f) * std::cos(z * 0.2f));
    // A bank ahead, one tile rising at a slope of about 0.3: short of rock by itself, but where
    // the noise tips it the rock shows, so it must be drawn with the rock (the rolling ground,
    // nowhere near that steep, is drawn without).
    auto* bankGo = GameObject::create("Bank");
    bankGo->transform().setPosition({-20, 0, 40});
    auto* bank = bankGo->addComponent<Terrain>();
    bank->size = {40, 40, 40};
    bank->resolution = 17;
    for (int z = 0; z < 17; z++)
        for (int x = 0; x < 17; x++) bank->heights.push_back(std::clamp(float(z - 4) * 0.064f, 0.f, 0.5f));
    const auto& slopes = bank->tileSlopes();
    ASSERT_EQ(slopes.size(), 1u);
    EXPECT_GT(slopes[0], 0.28f);
    EXPECT_LT(slopes[0], 0.32f);
    // Boxes with no surface detail, with one laid on the world, and with one following the
    // mesh's uv (each drawn with the variant that leaves out the other mappings).
    auto pattern = std::make_shared<Texture2D>(16, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            pattern->setPixel(x, y,
                              {0.3f + 0.04f * float((x * 7 + y * 3) % 11), 0.2f + 0.04f * float(x % 13),
                               0.8f - 0.04f * float(y % 9), float((x + y) % 5) / 4.f});
    // One more wears a texture of its own (the others read the white of no texture, which their
    // variant leaves out).
    struct Look {
        glm::vec3 position;
        glm::vec4 detail;
        bool textured = false;
    };
    const Look looks[] = {{{0, 2, 0}, glm::vec4(0)},
                          {{-5, 2, 3}, {1.5f, 0.8f, 0, 0}},
                          {{5, 2, 3}, {1, 0.8f, 1, 1}},
                          {{0, 2, 8}, glm::vec4(0), true}};
    std::vector<MeshRenderer*> boxes;
    auto dress = [&](MeshRenderer* box, const Look& look) {
        box->material()->setColor({0.8f, 0.6f, 0.3f, 1});
        if (look.textured) box->material()->setMainTexture(pattern);
        if (look.detail.x <= 0) return;
        box->material()->setVector("_Detail", look.detail);
        box->material()->setTexture("_DetailTex", pattern);
        box->material()->setColor("_DetailColor", {0.2f, 0.3f, 0.5f, 0.7f});
        box->material()->setVector("_DetailTex_ST", {2, 3, 0, 0});
    };
    for (const Look& look : looks) {
        boxes.push_back(rendertest::makeBox(look.position, {0.8f, 0.6f, 0.3f, 1}, {3, 3, 3}));
        dress(boxes.back(), look);
    }

    auto variants = frame();
    terrain->material = fullCopy("Terrain");
    bank->material = fullCopy("Terrain");
    auto standard = fullCopy("Standard");
    for (size_t i = 0; i < boxes.size(); i++) {
        boxes[i]->setSharedMaterial(standard->clone());
        dress(boxes[i], looks[i]);
    }
    auto full = frame();
    ASSERT_EQ(variants.size(), full.size());
    rendertest::FrameGap gap = rendertest::compareFrames(variants, full);
    EXPECT_EQ(gap.overALevel, 0) << "pixels apart by more than a level; worst " << gap.worst;
    // The view holds both ground and boxes, so the comparison is of something.
    EXPECT_FALSE(rendertest::near(at(full, 80, 20), at(full, 80, 100), 0.02f));
}

void ShaderVariants::expectGroundAsDrawnWith(const std::shared_ptr<Material>& reference) {
    rendertest::makeSunAndSettings({0.3f, -1, 0.5f}, false);
    auto* ground = GameObject::create("Ground");
    ground->transform().setPosition({-200, 0, -200});
    auto* terrain = ground->addComponent<Terrain>();
    terrain->size = {400, 30, 400};
    terrain->resolution = 129;
    terrain->hills.seed = 5;
    terrain->hills.hills = 16;
    terrain->sandAmount = 0.3f;  // drifts in the hollows, where the broad tone shades them too
    auto* cam = GameObject::create("Camera")->addComponent<Camera>();
    cam->fieldOfView = 60.f * float(display->height()) / 720.f;
    for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(60, 0, -90)})
        for (glm::vec3 look :
             {glm::vec3(0.4f, -0.5f, 1), glm::vec3(0.4f, -0.12f, 1), glm::vec3(-1, -0.03f, 0.2f)}) {
            glm::vec3 eye = at + glm::vec3(0, terrain->heightAt(at.x, at.z) + 1.8f, 0);
            cam->transform().setPosition(eye);
            cam->transform().lookAt(eye + look);
            terrain->material = nullptr;
            auto game = frame();
            terrain->material = reference;
            int worst = 0;
            EXPECT_EQ(rendertest::pixelsApart(game, frame(), 1, &worst), 0) << "worst " << worst;
        }
}

// Near the eye the ground's broad tone is read once a vertex and carried across each triangle:
// the picture of the read in every pixel (the shader with no switches) to a level.
TEST_F(ShaderVariants, TheGroundsBroadToneReadAtTheVerticesGivesThePixelsPicture) {
    expectGroundAsDrawnWith(fullCopy("Terrain"));
}

// The ground's noise filtered by hand from its levels gives the picture of the sampler's own
// filtered reads to a level, near (magnified, the full-size level) and far (small levels).
TEST_F(ShaderVariants, TheGroundsNoiseFilteredByHandGivesTheSamplersPicture) {
    expectGroundAsDrawnWith(std::make_shared<Material>(Shader::addSource(
        "Test/TerrainNoiseBySampler", "#define NOISE_BY_SAMPLER 1\n" + Shader::find("Terrain")->source())));
}

}  // namespace
