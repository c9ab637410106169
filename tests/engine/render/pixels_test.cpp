// Pixel checks of the real renderer in an offscreen GL context.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::makeBox;
using rendertest::near;

namespace {

Camera* makeCamera(const char* name, glm::vec3 bg, float depth = 0) {
    auto* go = GameObject::create(name);
    auto* cam = go->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = glm::vec4(bg, 1);
    cam->depth = depth;
    return cam;
}

// A sun straight down the camera's view and no ambient: a box face towards the camera shows
// exactly its colour times the light.
void frontLight(glm::vec3 dir = {0, 0, 1}) {
    auto* go = GameObject::create("Sun");
    go->transform().lookAt(dir);
    auto* l = go->addComponent<Light>();
    l->color = glm::vec4(1);
    auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
    settings->ambientLight = settings->ambientGroundColor = glm::vec4(0, 0, 0, 1);
}

class Invert : public ImageEffect {
public:
    std::shared_ptr<Material> material = std::make_shared<Material>(Shader::addSource("Test/Invert", R"(
in vec2 uv;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { vec4 c = texture(_MainTex, uv); fragColor = vec4(1.0 - c.rgb, 1.0); })"));
    void onRenderImage(RenderTexture& src, RenderTexture* dst) override {
        Graphics::blit(&src, dst, material.get());
    }
    static void describe(Describe<Invert>&) {}
};

class Halve : public ImageEffect {
public:
    std::shared_ptr<Material> material = std::make_shared<Material>(Shader::addSource("Test/Scale", R"(
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _Factor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, uv).rgb * _Factor, 1.0); })"));
    void onRenderImage(RenderTexture& src, RenderTexture* dst) override {
        material->setFloat("_Factor", 0.5f);
        Graphics::blit(&src, dst, material.get());
    }
    static void describe(Describe<Halve>&) {}
};

class Pixels : public rendertest::GlTest {};

TEST_F(Pixels, LitBoxAppearsWhereTheProjectionPutsIt) {
    Camera* cam = makeCamera("Camera", {0, 0, 0});
    frontLight();
    glm::vec3 centre(2.5f, 1.2f, 12.f);
    makeBox(centre, {1, 0.2f, 0.1f, 1});
    glm::vec3 sp = cam->worldToScreenPoint(centre - glm::vec3(0, 0, 0.5f));
    auto px = frame();
    // Right of and above the screen centre, lit red; its mirror image across the centre is
    // background (a flipped axis would swap them).
    EXPECT_GT(sp.x, 80);
    EXPECT_GT(sp.y, 60);
    EXPECT_TRUE(near(at(px, int(sp.x), int(sp.y)), {1, 0.2f, 0.1f}, 0.05f)) << at(px, int(sp.x), int(sp.y)).r;
    EXPECT_TRUE(near(at(px, 160 - int(sp.x), 120 - int(sp.y)), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 2, 2), {0, 0, 0}));
    EXPECT_TRUE(render::RenderSystem::get().drewDirectToScreen()) << "full resolution, no effect";
}

TEST_F(Pixels, FogFadesToItsColourAtTheEndDistance) {
    makeCamera("Camera", {0, 0, 0});
    frontLight();
    auto* settings = findObjectOfType<RenderSettings>();
    settings->fog = true;
    settings->fogColor = glm::vec4(0.2f, 0.6f, 0.9f, 1);
    settings->fogStartDistance = 10;
    settings->fogEndDistance = 30;
    struct Case {
        float faceDistance;
        glm::vec3 expected;
    } cases[] = {
        {5.f, {1, 1, 1}},             // before the fog starts: the box's own colour
        {30.f, {0.2f, 0.6f, 0.9f}},   // at the end distance: all fog
        {20.f, {0.6f, 0.8f, 0.95f}},  // half way: half and half
    };
    auto* box = makeBox({0, 0, 0}, {1, 1, 1, 1}, {4, 4, 1});
    for (auto& c : cases) {
        box->transform().setPosition({0, 0, c.faceDistance + 0.5f});
        EXPECT_TRUE(near(pixel(80, 60), c.expected, 0.05f)) << "face at " << c.faceDistance;
    }
}

TEST_F(Pixels, ImageEffectsRunOnEveryPixelInComponentOrder) {
    Camera* cam = makeCamera("Camera", {0.2f, 0.4f, 0.6f});
    frontLight();
    makeBox({1, 0, 6}, {1, 0.5f, 0, 1});
    auto plain = frame();
    cam->gameObject().addComponent<Invert>();
    auto inverted = frame();
    EXPECT_FALSE(render::RenderSystem::get().drewDirectToScreen()) << "an effect needs the camera's image";
    for (size_t i = 0; i < plain.size(); i += 4)
        for (int k = 0; k < 3; k++)
            ASSERT_NEAR(int(inverted[i + k]), 255 - int(plain[i + k]), 1) << "pixel " << i / 4;
    // Invert then halve: (1 - c) / 2; the other order would give 1 - c / 2.
    cam->gameObject().addComponent<Halve>();
    EXPECT_TRUE(near(pixel(2, 2), (glm::vec3(1) - glm::vec3(0.2f, 0.4f, 0.6f)) * 0.5f, 0.02f));
    cam->gameObject().getComponent<Invert>()->setEnabled(false);
    EXPECT_TRUE(near(pixel(2, 2), glm::vec3(0.1f, 0.2f, 0.3f), 0.02f));
    // The last effect writes straight into the view: the screen at its own size, the scene
    // image (then scaled onto the screen) when the view is drawn at fewer lines.
    Screen::setResolution(80, 60, false);
    EXPECT_TRUE(near(pixel(2, 2), glm::vec3(0.1f, 0.2f, 0.3f), 0.02f)) << "drawn at fewer lines";
    Screen::setResolution(0, 0, false);
}

TEST_F(Pixels, WeaponCameraDrawsOverTheMainCamera) {
    Camera* main = makeCamera("Main Camera", {0, 0, 0.8f});
    main->gameObject().setTag("MainCamera");
    main->cullingMask = ~(1 << 8);
    Camera* weapon = makeCamera("Weapon Camera", {1, 1, 1}, 1);
    weapon->clearFlags = CameraClearFlags::Depth;
    weapon->cullingMask = 1 << 8;
    frontLight();
    makeBox({0, 0, 1.5f}, {1, 0, 0, 1}, {3, 3, 0.2f});  // a wall right in front of the main camera
    auto* gun = makeBox({0, 0, 4}, {0, 1, 0, 1});       // the rifle, farther away but on its own camera
    gun->gameObject().setLayer(8);
    auto px = frame();
    EXPECT_TRUE(near(at(px, 80, 60), {0, 1, 0}, 0.05f)) << "the weapon is drawn over the wall";
    EXPECT_TRUE(near(at(px, 80, 2), {1, 0, 0}, 0.05f)) << "the main camera's picture stays around it";
    EXPECT_EQ(Camera::main(), main);
}

TEST_F(Pixels, LowRenderResolutionStillFillsTheScreen) {
    makeCamera("Camera", {0, 0, 0});
    frontLight();
    makeBox({0, 0, 5}, {1, 1, 0, 1});
    Screen::setResolution(80, 60, false);
    auto px = frame();
    EXPECT_FALSE(render::RenderSystem::get().drewDirectToScreen());
    EXPECT_TRUE(near(at(px, 80, 60), {1, 1, 0}, 0.05f));
    EXPECT_TRUE(near(at(px, 2, 2), {0, 0, 0}));
    Screen::setResolution(0, 0, false);
}

TEST_F(Pixels, SunShadowsDarkenOnlyWhenOn) {
    auto* camGo = GameObject::create("Camera");
    camGo->transform().setPosition({0, 8, -6});
    camGo->transform().lookAt({0, 0, 0});
    camGo->addComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    auto* sunGo = GameObject::create("Sun");
    sunGo->transform().lookAt({0, -1, 0});  // straight down: the box's shadow lies under it
    auto* sun = sunGo->addComponent<Light>();
    sun->color = glm::vec4(1);
    sun->shadowStrength = 1.f;
    auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
    settings->ambientLight = settings->ambientGroundColor = glm::vec4(0.2f, 0.2f, 0.2f, 1);
    auto* ground = makeBox({0, -0.5f, 0}, {1, 1, 1, 1}, {20, 1, 20});
    ground->castShadows = false;
    auto* blocker = makeBox({3, 3, 0}, {1, 1, 1, 1}, {2, 0.2f, 2});  // a slab hanging over the ground
    blocker->receiveShadows = false;
    Camera* cam = camGo->getComponent<Camera>();
    glm::vec3 under = cam->worldToScreenPoint({3, 0, 0});
    glm::vec3 open = cam->worldToScreenPoint({-3, 0, 0});
    sun->shadows = false;
    auto px = frame();
    EXPECT_TRUE(near(at(px, int(under.x), int(under.y)), at(px, int(open.x), int(open.y)), 0.02f));
    sun->shadows = true;
    px = frame();
    EXPECT_TRUE(near(at(px, int(under.x), int(under.y)), {0.2f, 0.2f, 0.2f}, 0.03f))
        << "only ambient in the shadow";
    EXPECT_TRUE(near(at(px, int(open.x), int(open.y)), {1, 1, 1}, 0.03f));
}

// The sight shaders take a grey picture and make something else of it, with no textures set
// (an effect may pass empty noise and mask textures).
TEST_F(Pixels, SightShadersRenderWithoutTheirTextures) {
    Camera* cam = makeCamera("Camera", {0.3f, 0.3f, 0.3f});
    struct Sight : ImageEffect {
        std::shared_ptr<Material> material;
        void onRenderImage(RenderTexture& src, RenderTexture* dst) override {
            Graphics::blit(&src, dst, material.get());
        }
        static void describe(Describe<Sight>&) {}
    };
    auto* sight = cam->gameObject().addComponent<Sight>();
    for (const char* name :
         {"Hidden/ThermalVision", "Hidden/ThermalVision2", "Hidden/NightVision", "Hidden/CustomHeat"}) {
        sight->material = Material::create(name);
        ASSERT_TRUE(sight->material->shader()) << name;
        sight->material->setFloat("_ColorAmplification", 0.6f);
        glm::vec3 c = pixel(80, 60);
        EXPECT_FALSE(near(c, {0.3f, 0.3f, 0.3f}, 0.02f)) << name << " left the picture unchanged";
        EXPECT_GT(c.r + c.g + c.b, 0.05f) << name << " drew black";
    }
}

// A wall's surface detail comes from its material and the world: a pattern that is dark on
// one half of its tile shades one half of an 8 m wall facing the camera and leaves the other
// the wall's colour, the same when the wall is turned round to face the camera the other way;
// in the mesh-uv mode the pattern rides with the wall instead.
// A material without detail drawn after one with it reads none: a GL program keeps its
// uniforms, so unset properties must be written as 0, not left from the draw before.
TEST_F(Pixels, SurfaceDetailShadesByTheWorldAndNeverLeaksToTheNextMaterial) {
    makeCamera("Camera", {0, 0, 0});
    frontLight();
    auto half = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) half->setPixel(x, y, {x < 32 ? 0.25f : 0.5f, 0.5f, 0.5f, 0});
    auto* wall = makeBox({0, 0, 12.5f}, {0.8f, 0.6f, 0.4f, 1}, {8, 6, 1});
    auto detailed = wall->sharedMaterial();
    detailed->setTexture("_DetailTex", half);
    detailed->setVector("_Detail", {8, 0, 0, 0});
    for (float yaw : {0.f, 180.f}) {
        wall->transform().setEulerAngles({0, yaw, 0});
        auto px = frame();
        // x = -2 m lies in the bright half of the tile, x = +2 m in the dark one.
        EXPECT_TRUE(near(at(px, 62, 60), {0.8f, 0.6f, 0.4f}, 0.05f)) << "yaw " << yaw;
        EXPECT_TRUE(near(at(px, 98, 60), {0.4f, 0.3f, 0.2f}, 0.05f)) << "yaw " << yaw;
    }
    // Following the mesh's uv instead (figures, panes), the face's own 0..1 carries the
    // pattern wherever the wall stands: its left half dark, moved or not.
    detailed->setVector("_Detail", {1, 0, 0, 1});
    for (float x : {0.f, 3.f}) {
        wall->transform().setPosition({x, 0, 12.5f});
        auto px = frame();
        int left = 62 + int(x * 8.66f), right = 98 + int(x * 8.66f);
        EXPECT_TRUE(near(at(px, left, 60), {0.4f, 0.3f, 0.2f}, 0.05f)) << "moved " << x;
        EXPECT_TRUE(near(at(px, right, 60), {0.8f, 0.6f, 0.4f}, 0.05f)) << "moved " << x;
    }
    auto plain = Material::create("Standard");
    ASSERT_TRUE(detailed->bind());
    ASSERT_TRUE(plain->bind());
    GLint loc = glGetUniformLocation(plain->shader()->program(), "_Detail");
    ASSERT_GE(loc, 0);
    glm::vec4 left(1);
    glGetUniformfv(plain->shader()->program(), loc, &left[0]);
    EXPECT_EQ(left, glm::vec4(0)) << "the plain material drew with the last one's detail";
}

// A script hides an object while the camera looks away (so culling has passed over it), the
// camera looks back, the object is shown again: it must be drawn again, whichever way it was
// hidden.
TEST_F(Pixels, ObjectsHiddenAndShownAgainReappearAfterBeingCulled) {
    struct Case {
        const char* how;
        void (*show)(MeshRenderer&, bool);
    } cases[] = {
        {"object set inactive", [](MeshRenderer& r, bool on) { r.gameObject().setActive(on); }},
        {"renderer disabled", [](MeshRenderer& r, bool on) { r.setEnabled(on); }},
    };
    for (auto& c : cases) {
        World::get().reset();
        Camera* cam = makeCamera("Camera", {0, 0, 0});
        frontLight();
        MeshRenderer* box = makeBox({0, 0, 6}, {1, 0.2f, 0.1f, 1}, {2, 2, 1});
        auto look = [&](bool atBox) { cam->transform().setEulerAngles({0, atBox ? 0.f : 180.f, 0}); };
        const glm::vec3 red(1, 0.2f, 0.1f), background(0, 0, 0);
        look(true);
        ASSERT_TRUE(near(pixel(80, 60), red, 0.05f)) << c.how;
        look(false);
        frame();
        EXPECT_GT(render::RenderSystem::get().stats().culled, 0) << c.how << ": behind the camera, culled";
        c.show(*box, false);
        frame();
        look(true);
        EXPECT_TRUE(near(pixel(80, 60), background)) << c.how << ": hidden stays hidden";
        c.show(*box, true);
        EXPECT_TRUE(near(pixel(80, 60), red, 0.05f)) << c.how << ": shown again in view";
        look(false);
        c.show(*box, false);
        c.show(*box, true);
        frame();
        look(true);
        EXPECT_TRUE(near(pixel(80, 60), red, 0.05f)) << c.how << ": shown again while culled";
    }
}

// A texture seen from far away samples its smaller levels: a one-texel checkerboard made
// tiny reads as an even grey, not black (a mipmap chain left incomplete) nor a shimmer of
// black and white texels.
TEST_F(Pixels, MinifiedTexturesSampleTheirMipmaps) {
    makeCamera("Camera", {0, 0, 1});
    frontLight();
    auto checker = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) checker->setPixel(x, y, glm::vec4(glm::vec3(float((x + y) % 2)), 1));
    MeshRenderer* box = makeBox({0, 0, 30}, {1, 1, 1, 1}, {2, 2, 0.1f});
    box->material()->setMainTexture(checker);
    auto px = frame();
    for (int dx = -2; dx <= 2; dx++)
        for (int dy = -2; dy <= 2; dy++)
            EXPECT_TRUE(near(at(px, 80 + dx, 60 + dy), glm::vec3(0.5f), 0.08f))
                << "at " << dx << "," << dy << ": " << at(px, 80 + dx, 60 + dy).r;
}

// The levels a texture makes for itself are the driver's own to the byte, so making them in
// code changed no picture.
TEST_F(Pixels, MipmapLevelsMadeInCodeMatchTheDriversOwn) {
    if (render::isGles()) GTEST_SKIP() << "GL ES cannot read texture levels back";
    const int n = 32;
    auto tex = std::make_shared<Texture2D>(n, n);
    uint32_t seed = 12345;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (auto& b : px) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    tex->setPixels(px);
    GLuint ours = tex->glTexture(), reference = 0;
    glGenTextures(1, &reference);
    glBindTexture(GL_TEXTURE_2D, reference);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 1, size = n / 2; size >= 1; level++, size /= 2) {
        std::vector<uint8_t> a(size_t(size) * size * 4), b(a.size());
        glBindTexture(GL_TEXTURE_2D, ours);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
        glBindTexture(GL_TEXTURE_2D, reference);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, b.data());
        EXPECT_EQ(a, b) << "level " << level;
    }
    glDeleteTextures(1, &reference);
}

// A mesh that only draws lets its vertex arrays go once uploaded and keeps drawing from the
// driver's copy, frame after frame; its bounds stay for culling.
TEST_F(Pixels, AMeshWithoutItsCpuCopyKeepsDrawing) {
    makeCamera("Camera", {0, 0, 0});
    frontLight();
    auto mesh = std::make_shared<Mesh>(*Mesh::find("Cube"));
    mesh->keepCpuCopy = false;
    MeshRenderer* box = makeBox({0, 0, 6}, {1, 0.2f, 0.1f, 1}, {2, 2, 1});
    box->gameObject().getComponent<MeshFilter>()->mesh = mesh;
    for (int i = 0; i < 3; i++) EXPECT_TRUE(near(pixel(80, 60), {1, 0.2f, 0.1f}, 0.05f)) << "frame " << i;
    EXPECT_TRUE(mesh->positions.empty() && mesh->normals.empty());
    EXPECT_FALSE(mesh->needsRebuild());
    EXPECT_EQ(mesh->boundsMax, glm::vec3(0.5f));
}

// A texture painted for its first draw lets its pixels go once uploaded; reading them paints
// them again, and pixels set afterwards are the texture's own (never painted over).
TEST_F(Pixels, APaintedTextureDrawsReadsAndTakesEditsAfterLettingItsPixelsGo) {
    makeCamera("Camera", {0, 0, 0});
    frontLight();
    auto tex = std::make_shared<Texture2D>(4, 4);
    int paints = 0;
    auto fill = [](Texture2D& t, glm::vec4 c) {
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) t.setPixel(x, y, c);
    };
    tex->paintBeforeUpload([&](Texture2D& t) {
        paints++;
        fill(t, {0, 1, 0, 1});
    });
    makeBox({0, 0, 6}, {1, 1, 1, 1}, {2, 2, 1})->material()->setMainTexture(tex);
    EXPECT_TRUE(near(pixel(80, 60), {0, 1, 0}, 0.05f));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(tex->getPixel(1, 1), glm::vec4(0, 1, 0, 1)) << "painted again to be read";
    EXPECT_EQ(paints, 2);
    fill(*tex, {1, 0, 0, 1});
    for (int i = 0; i < 2; i++) EXPECT_TRUE(near(pixel(80, 60), {1, 0, 0}, 0.05f)) << "frame " << i;
    EXPECT_EQ(paints, 2) << "an edited texture is not painted over";
}

// A material's uniforms are found once per program and reused: what is set after its first
// draw, a property new to it included, shows on the next, and a copy draws its own values.
TEST_F(Pixels, MaterialChangesAfterItsFirstDrawShow) {
    makeCamera("Camera", {0, 0, 0});
    frontLight();
    auto* box = makeBox({0, 0, 6}, {1, 1, 1, 1}, {2, 2, 1});
    box->material();
    std::shared_ptr<Material> m = box->sharedMaterial();  // the renderer's own, kept here
    EXPECT_TRUE(near(pixel(80, 60), {1, 1, 1}, 0.05f));
    auto red = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) red->setPixel(x, y, {1, 0, 0, 1});
    m->setMainTexture(red);
    EXPECT_TRUE(near(pixel(80, 60), {1, 0, 0}, 0.05f)) << "a property new since the last draw";
    m->setColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_TRUE(near(pixel(80, 60), {0.5f, 0, 0}, 0.05f)) << "a changed value";
    auto copy = m->clone();
    copy->setColor({0, 0, 0, 1});
    copy->setMainTexture(nullptr);
    box->setSharedMaterial(copy);
    EXPECT_TRUE(near(pixel(80, 60), {0, 0, 0}, 0.05f)) << "the copy's own values";
    box->setSharedMaterial(m);
    EXPECT_TRUE(near(pixel(80, 60), {0.5f, 0, 0}, 0.05f));
}

}  // namespace
