// The warm-up draws what a scene may draw once, ahead of time, and cameras are left out while
// an opaque splash or loading screen hides the whole view. Neither may change what is seen:
// the frame after a warm-up is the very frame drawn without one, the warm-up leaves the GL
// state as it found it, a scene started without a loading screen draws its first frame whole,
// and the view is drawn again the moment its cover fades or goes.
#include "engine/render/warmup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/game_object.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/terrain.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view_occluder.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::makeBox;
using rendertest::near;
namespace fs = std::filesystem;

namespace {

// A behaviour that would make a prefab while the game runs: its field names it.
class Spawner : public Behaviour {
public:
    std::string prefab;
    static void describe(Describe<Spawner>& d) { d.field("prefab", &Spawner::prefab); }
};
ENGINE_REGISTER(Spawner)

class Warmup : public rendertest::GlTest {
protected:
    // Each test warms up from nothing: what earlier tests drew would be skipped.
    void SetUp() override {
        rendertest::GlTest::SetUp();
        render::Warmup::forgetDrawn();
    }
    void TearDown() override {
        render::RenderSystem::get().setWarmupEnabled(true);
        rendertest::GlTest::TearDown();
    }
    // A lit, shadowed scene under a sky, with additive sparks in front of the camera.
    void scene() {
        auto* cam = GameObject::create("Main Camera")->addComponent<Camera>();
        cam->gameObject().setTag("MainCamera");
        cam->clearFlags = CameraClearFlags::Skybox;
        auto* sun = GameObject::create("Sun");
        sun->transform().setEulerAngles({50, 30, 0});
        auto* light = sun->addComponent<Light>();
        light->color = glm::vec4(1);
        light->shadows = true;
        GameObject::create("Settings")->addComponent<RenderSettings>();
        makeBox({0, -1, 6}, {0.8f, 0.3f, 0.2f, 1}, {6, 0.2f, 6});
        makeBox({0.5f, 0, 5}, {0.2f, 0.7f, 0.3f, 1});
        auto* sparks = GameObject::create("Sparks");
        sparks->transform().setPosition({-0.8f, 0.3f, 3});
        auto* p = sparks->addComponent<ParticleSystem>();
        p->blend = ParticleBlend::Additive;
        p->emissionRate = 0;
        p->burst = 12;
        p->startSpeed = 0;
        p->lifetime = 100;
        p->startSize = 0.3f;
        p->startColor = glm::vec4(1, 0.8f, 0.3f, 1);
        p->fadeOut = false;  // the same sparks on every frame
    }
    // An opaque widget over the whole screen, as a splash or a loading screen is.
    static ui::Image* cover() {
        auto* canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>();
        auto* go = GameObject::create("Splash", canvas);
        go->addComponent<ui::RectTransform>()->stretch();
        auto* image = go->addComponent<ui::Image>();
        image->color = glm::vec4(0.1f, 0.1f, 0.12f, 1);
        go->addComponent<ui::ViewOccluder>();
        return image;
    }
    static render::RenderSystem& renderer() { return render::RenderSystem::get(); }
};

size_t differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); i++) n += a[i] != b[i];
    return n;
}

// What the warm-up could disturb, read back from GL.
struct GlState {
    GLint fbo, readFbo, viewport[4], scissor[4], program, vao, blendSrc, blendDst, depthFunc, activeTexture;
    GLboolean blend, depth, cull, scissorTest, depthMask, colorMask[4];
    static GlState read() {
        GlState s;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.fbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFbo);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vao);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDst);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        s.blend = glIsEnabled(GL_BLEND);
        s.depth = glIsEnabled(GL_DEPTH_TEST);
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
        return s;
    }
    bool operator==(const GlState& o) const {
        auto same = [](const auto& a, const auto& b) {
            return std::equal(std::begin(a), std::end(a), std::begin(b));
        };
        return fbo == o.fbo && readFbo == o.readFbo && same(viewport, o.viewport) &&
               same(scissor, o.scissor) && program == o.program && vao == o.vao && blendSrc == o.blendSrc &&
               blendDst == o.blendDst && depthFunc == o.depthFunc && activeTexture == o.activeTexture &&
               blend == o.blend && depth == o.depth && cull == o.cull && scissorTest == o.scissorTest &&
               depthMask == o.depthMask && same(colorMask, o.colorMask);
    }
};

TEST_F(Warmup, AFirstFrameAfterTheWarmupIsTheFrameDrawnWithoutIt) {
    renderer().setWarmupEnabled(false);
    scene();
    auto plain = frame();
    EXPECT_FALSE(renderer().warmupDone());

    World::get().reset();
    renderer().setWarmupEnabled(true);
    scene();  // started straight away, with no loading screen before it
    auto warmed = frame();
    EXPECT_TRUE(renderer().warmupDone()) << "a frame whose view shows finishes the warm-up first";
    EXPECT_EQ(differing(plain, warmed), 0u) << "the warm-up's draws must leave nothing in the frame";
    EXPECT_GT(renderer().stats().drawCalls, 0);
}

// A scene change deletes the programs (and the driver's code for every state the last scene
// drew them in); the next scene builds what it draws again and must draw the same picture:
// per-pass uniforms and cached locations belong to the old programs.
TEST_F(Warmup, ANewSceneBuildsItsProgramsAgainAndDrawsTheSamePicture) {
    scene();
    auto first = frame();
    unsigned old = Shader::find("Standard")->program();
    ASSERT_NE(old, 0u);
    World::get().reset();
    scene();
    auto again = frame();
    EXPECT_FALSE(glIsProgram(old)) << "the last scene's program is deleted";
    EXPECT_NE(Shader::find("Standard")->program(), 0u);
    EXPECT_EQ(differing(first, again), 0u);
}

TEST_F(Warmup, LeavesTheGlStateAsItFoundIt) {
    scene();
    // Whatever a caller had bound and set, as odd as it may be.
    auto target = std::make_shared<RenderTexture>(32, 16);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    glViewport(3, 4, 20, 9);
    glScissor(1, 2, 5, 6);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glActiveTexture(GL_TEXTURE3);
    GlState before = GlState::read();
    renderer().finishWarmup();
    EXPECT_TRUE(renderer().warmupDone());
    EXPECT_TRUE(GlState::read() == before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(Warmup, ACoverHidesTheCamerasUntilItFadesOrGoes) {
    renderer().setWarmupEnabled(false);
    scene();
    frame();
    auto view = frame();  // a later frame: the scene's first one differs a little in its shadows
    World::get().reset();
    renderer().setWarmupEnabled(true);

    scene();
    ui::Image* splash = cover();
    auto px = frame();
    EXPECT_TRUE(renderer().viewWasHidden());
    EXPECT_EQ(renderer().stats().drawCalls, 0) << "nothing under the splash is drawn";
    EXPECT_FALSE(renderer().warmupDone()) << "the scene's first frame is not held back";
    EXPECT_TRUE(near(at(px, 80, 60), {0.1f, 0.1f, 0.12f}, 0.01f));
    for (int i = 0; i < 50 && !renderer().warmupDone(); i++) frame();
    EXPECT_TRUE(renderer().warmupDone()) << "the warm-up runs behind the splash";

    // Fading, the splash shows the view through it.
    splash->color.a = 0.5f;
    px = frame();
    EXPECT_FALSE(renderer().viewWasHidden());
    EXPECT_GT(renderer().stats().drawCalls, 0);

    splash->gameObject().setActive(false);
    px = frame();
    EXPECT_FALSE(renderer().viewWasHidden());
    EXPECT_EQ(differing(px, view), 0u) << "with the splash gone the view is the one drawn without it";
}

// Each variant of a lit shader is a program of its own, held by the driver for the whole
// run: the warm-up makes exactly those the scene's frames pick. Under a sun that casts
// shadows, things that take shadows draw only shadowed (and the rest only unshadowed).
TEST_F(Warmup, MakesTheVariantsTheFramesPickAndNoOthers) {
    const std::string source = Shader::find("Standard")->source();
    auto variantsMade = [&](const std::string& name, bool warm, bool shadows) {
        World::get().reset();
        render::Warmup::forgetDrawn();
        auto shader = Shader::addSource(name, source);
        auto* cam = GameObject::create("Main Camera")->addComponent<Camera>();
        cam->gameObject().setTag("MainCamera");
        rendertest::makeSunAndSettings({0.3f, -1, 0.6f}, shadows);
        MeshRenderer* floor = makeBox({0, -1, 6}, glm::vec4(1), {6, 0.2f, 6});
        MeshRenderer* box = makeBox({0.5f, 0, 5}, glm::vec4(1));
        for (MeshRenderer* r : {floor, box}) r->setSharedMaterial(Material::create(name));
        renderer().setWarmupEnabled(warm);
        if (warm) {
            ui::Image* splash = cover();
            for (int i = 0; i < 50 && !renderer().warmupDone(); i++) frame();
            EXPECT_TRUE(renderer().warmupDone());
            splash->gameObject().setActive(false);
        }
        std::set<size_t> before;
        for (const auto& [bits, variant] : shader->renderVariants)
            if (variant) before.insert(bits);
        frame();
        std::set<size_t> after;
        for (const auto& [bits, variant] : shader->renderVariants)
            if (variant) after.insert(bits);
        if (warm) {
            EXPECT_EQ(before, after) << "a frame after the warm-up makes no program";
        }
        return after;
    };
    for (bool shadows : {true, false}) {
        std::string tag = shadows ? "Shadowed" : "Unshadowed";
        auto picked = variantsMade("Test/WarmupPicked" + tag, false, shadows);
        auto warmed = variantsMade("Test/WarmupWarmed" + tag, true, shadows);
        EXPECT_FALSE(picked.empty());
        EXPECT_EQ(warmed, picked) << (shadows ? "with" : "without") << " the sun's shadows";
    }
}

// The ground near the eye has a variant of its own for pixels as fine as in play; a camera
// drawn at coarser pixels (a small window, a low render resolution, before the scope narrows
// it) draws the other. Whichever the scene's camera has, the warm-up has made it.
TEST_F(Warmup, MakesTheGroundVariantOfTheCamerasPixelSize) {
    const std::string source = Shader::find("Terrain")->source();
    const float fine = 60.f * float(display->height()) / 720.f;
    for (float fov : {fine, 60.f}) {
        World::get().reset();
        render::Warmup::forgetDrawn();
        auto shader = Shader::addSource("Test/WarmGround" + std::to_string(int(fov)), source);
        rendertest::makeSunAndSettings({0.3f, -1, 0.6f}, true);
        auto* terrain = GameObject::create("Ground")->addComponent<Terrain>();
        terrain->transform().setPosition({-100, 0, -100});
        terrain->size = {200, 10, 200};
        terrain->resolution = 33;
        terrain->heights.assign(33 * 33, 0.2f);
        terrain->material = std::make_shared<Material>(shader);
        auto* cam = GameObject::create("Main Camera")->addComponent<Camera>();
        cam->gameObject().setTag("MainCamera");
        cam->clearFlags = CameraClearFlags::Skybox;
        cam->fieldOfView = fov;
        cam->transform().setPosition({0, 4, 0});
        cam->transform().lookAt({0, 2, 20});
        ui::Image* splash = cover();
        for (int i = 0; i < 50 && !renderer().warmupDone(); i++) frame();
        ASSERT_TRUE(renderer().warmupDone());
        splash->gameObject().setActive(false);
        size_t warmed = shader->renderVariants.size();
        frame();
        EXPECT_EQ(shader->renderVariants.size(), warmed) << "field of view " << fov;
    }
}

// Textures painted for their first draw are painted by the warm-up: those of hidden objects
// (a weapon not yet drawn, a kill camera's props) and of prefabs that behaviours name.
TEST_F(Warmup, PaintsTheTexturesOfHiddenObjectsAndOfPrefabsTheSceneNames) {
    std::string previous = prefabDirectory();
    char tmpl[] = "/tmp/longshot-warmup-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    {
        std::ofstream f(dir / "test_flash.json");
        f << R"({"root": {"name": "Flash", "components": [{"type": "MeshFilter", "mesh": "Cube"},
              {"type": "MeshRenderer", "material": {"shader": "Standard", "_MainTex": "WarmupFlame"}}]}})";
    }
    setPrefabDirectory(dir.string());
    auto painted = std::make_shared<std::map<std::string, int>>();
    auto paintable = [&painted](const std::string& name) {
        auto t = std::make_shared<Texture2D>(4, 4);
        t->paintBeforeUpload([painted, name](Texture2D&) { (*painted)[name]++; });
        Texture2D::add(name, t);
        return t;
    };
    paintable("WarmupFlame");
    scene();
    for (int i = 0; i < 6; i++) {
        std::string name = "WarmupHidden" + std::to_string(i);
        MeshRenderer* r = makeBox({float(i), 0, 5}, glm::vec4(1));
        r->material()->setMainTexture(paintable(name));
        r->gameObject().setActive(false);
    }
    GameObject::create("Rifle")->addComponent<Spawner>()->prefab = "test_flash";
    frame();
    EXPECT_TRUE(renderer().warmupDone());
    EXPECT_EQ((*painted)["WarmupFlame"], 1) << "the flash's texture is ready before the first shot";
    for (int i = 0; i < 6; i++)
        EXPECT_EQ((*painted)["WarmupHidden" + std::to_string(i)], 1) << "hidden object " << i;

    setPrefabDirectory(previous);
    fs::remove_all(dir);
}

}  // namespace
