// The sight modes as a player sees them, on the real renderer: what each does to a view of a
// soldier on open ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "vision/custom_heat.h"
#include "vision/heat_vision.h"
#include "vision/nightvision.h"
#include "vision/thermal_vision.h"
#include "vision/vision_fixture.h"
#include "vision/vision_textures.h"

using namespace engine;
using namespace game;
using visiontest::luminance;

namespace {

// Renders a small range with a soldier or a pond and judges each sight by the colours in the
// frame. A test builds the view, adds a mode to the camera, draws, then samples pixels either by
// position or by the world point they show. Modes are compared with a plain frame, with other
// points of the same frame, or with fixed limits on brightness and hue. Where components must have
// started before they are measured, an unmeasured frame is drawn first. The last two tests look
// past the picture, at the values passed to the material and at a shader that fails to build.
class SightModes : public visiontest::SightTest {};

TEST_F(SightModes, ThermalAndHeatMakeTheSoldierBurnAgainstColdGround) {
    Camera* cam = range();
    soldier({0, 0, 12});
    frame();  // starts everything
    // One point is on the soldier's torso, the other on the ground 1.6 to the side at the same
    // distance. Both are sampled in every mode, so the differences come from the mode and not from
    // the place.
    const glm::vec3 body{0, 1.25f, 12}, groundBeside{1.6f, 0, 12};

    auto px = frame();
    shot(px, "plain");
    glm::vec3 plainBody = colourAt(px, cam, body), plainGround = colourAt(px, cam, groundBeside);
    // This is the baseline: by day the body is at most 0.15 brighter than the ground, so the gap
    // of 0.6 asked for below has to come from the thermal mode.
    EXPECT_LT(luminance(plainBody), luminance(plainGround) + 0.15f) << "the uniform is not bright by day";

    auto* thermal = cam->gameObject().addComponent<ThermalVision>();
    px = frame();
    shot(px, "thermal");
    glm::vec3 hotBody = colourAt(px, cam, body), coldGround = colourAt(px, cam, groundBeside);
    EXPECT_GT(luminance(hotBody), 0.85f);
    EXPECT_GT(luminance(hotBody), luminance(coldGround) + 0.6f);
    EXPECT_GT(coldGround.b, coldGround.g) << "cold ground reads in the palette's blues and violets";
    // Cool, not black: the ground and cover keep their shapes, and the reticle's black lines
    // stand out against them.
    EXPECT_GT(luminance(coldGround), 0.05f);

    // Thermal goes off before heat is added, so that the next frame shows one mode alone.
    thermal->setEnabled(false);
    auto* heat = cam->gameObject().addComponent<HeatVision>();
    px = frame();
    shot(px, "heat");
    hotBody = colourAt(px, cam, body);
    coldGround = colourAt(px, cam, groundBeside);
    EXPECT_GT(hotBody.r, 0.8f);
    EXPECT_LT(hotBody.b, 0.2f);
    EXPECT_GT(coldGround.b, coldGround.r + 0.3f);
    EXPECT_GT(luminance(coldGround), 0.1f);

    // Through the scope the reticle stays readable over the heat picture: the post below the
    // centre is a dark stroke against the cool ground either side of it.
    engine::GameObject* scope = engine::instantiate("scope_canvas", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(scope, nullptr);
    scope->findChild("ScopeOverlay")->setActive(true);
    px = frame();
    shot(px, "heat_reticle");
    // Rows count from the bottom, so subtracting moves below the centre. The offset scales with
    // the height: 120 rows give 60 - 36 = 24, and 240 give 120 - 72 = 48. Multiplying before
    // dividing keeps the integer division from losing the fraction.
    const int cx = display->width() / 2, postY = display->height() / 2 - 36 * display->height() / 120;
    float post = 1.f, beside = 0.f;
    // With an even width the centre falls between two columns, so the post takes the darker of
    // both. The ground samples lie 5.5 pixels to either side of that line, and the brighter one is
    // kept.
    for (int x = cx - 1; x <= cx; x++) post = std::min(post, luminance(at(px, x, postY)));
    for (int x : {cx - 6, cx + 5}) beside = std::max(beside, luminance(at(px, x, postY)));
    EXPECT_GT(beside, 0.1f) << "cool ground beside the post";
    EXPECT_LT(post, beside * 0.6f) << "the reticle's post is not lost in the heat picture";
    // The scope is removed and a frame drawn before the last comparison, so its overlay cannot
    // tint the body's pixel.
    engine::destroy(scope);
    frame();

    heat->setEnabled(false);
    px = frame();
    EXPECT_TRUE(rendertest::near(colourAt(px, cam, body), plainBody, 0.03f)) << "the glow goes with the mode";
}

TEST_F(SightModes, NightVisionIsGreenAndMaskedToTheScope) {
    Camera* cam = range();
    soldier({0, 0, 12});
    cam->backgroundColor = {0.05f, 0.06f, 0.1f, 1};  // a night sky
    auto* settings = GameObject::create("Night")->addComponent<RenderSettings>();
    // Sky, ambient light and sun are all turned down, so the green above 0.15 expected below
    // cannot be there without amplification.
    settings->ambientLight = settings->ambientGroundColor = glm::vec4(0.05f, 0.05f, 0.07f, 1);
    GameObject::find("Sun")->getComponent<Light>()->intensity = 0.15f;
    auto* night = cam->gameObject().addComponent<Nightvision>();
    night->_NoiseTex = vision::noiseTexture();
    night->_MaskTex = vision::scopeMaskTexture();
    frame();
    auto px = frame();
    shot(px, "night");

    glm::vec3 centre = at(px, 80, 60), ground = colourAt(px, cam, {1.6f, 0, 12});
    for (glm::vec3 c : {centre, ground}) {
        EXPECT_GT(c.g, 0.15f) << "dark parts amplified";
        // Green has to lead clearly: at a green of 0.36, red and blue must each stay under 0.2.
        EXPECT_GT(c.g, 1.8f * c.r);
        EXPECT_GT(c.g, 1.8f * c.b);
    }
    int w = display->width(), h = display->height();
    for (glm::ivec2 corner :
         {glm::ivec2(1, 1), glm::ivec2(w - 2, 1), glm::ivec2(1, h - 2), glm::ivec2(w - 2, h - 2)})
        EXPECT_LT(luminance(at(px, corner.x, corner.y)), 0.02f) << "corner " << corner.x << "," << corner.y;
    // The mask is round on a wide screen: the sides at mid-height are dark too.
    EXPECT_LT(luminance(at(px, 2, h / 2)), 0.02f);

    // Without its textures the sight still draws, unmasked and without grain.
    night->_NoiseTex = nullptr;
    // The same corner that was below 0.02 with the mask must now show green above 0.1, which
    // proves that the missing mask does not black out the view.
    night->_MaskTex = nullptr;
    px = frame();
    EXPECT_GT(at(px, 1, 1).g, 0.1f);
}

TEST_F(SightModes, CustomHeatShowsTheNightSightOnAHeatRamp) {
    Camera* cam = range();
    soldier({0, 0, 12});
    auto* custom = cam->gameObject().addComponent<CustomHeat>();
    custom->_NoiseTex = vision::noiseTexture();
    custom->_MaskTex = vision::scopeMaskTexture();
    frame();
    auto px = frame();
    shot(px, "custom_heat");
    glm::vec3 body = colourAt(px, cam, {0, 1.25f, 12});
    EXPECT_GT(body.r, body.b + 0.3f) << "warm, not green";
    // Equality is allowed because the hot end of a ramp may reach yellow or white, where red and
    // green are level.
    EXPECT_GE(body.r, body.g);
    EXPECT_LT(luminance(at(px, 1, 1)), 0.02f);
}

TEST_F(SightModes, TheRippleSurfaceDrawsARingAroundItsCentre) {
    Camera* cam = range();
    auto* pond = GameObject::create("Pond");
    pond->transform().setPosition({0, 1.3f, 3});
    pond->transform().setLocalScale({2, 2, 1});
    pond->addComponent<MeshFilter>()->mesh = Mesh::find("Quad");
    // The pond has no ShockShader here. The test sets the wave time itself, so it stays at the
    // chosen moment and the ring is at a known place when the frame is drawn.
    auto* r = pond->addComponent<MeshRenderer>();
    r->setSharedMaterial(Material::create("Ripple"));
    Material* m = r->material();
    m->setColor("_Color", {0.2f, 0.35f, 0.5f, 1});
    m->setVector("_Center", {0.5f, 0.5f, 0, 0});
    m->setFloat("_WaveTime", 0.5f);  // the front 0.3 units out
    auto px = frame();
    shot(px, "ripple");
    glm::vec3 ring = colourAt(px, cam, {0.3f, 1.3f, 3}), inside = colourAt(px, cam, {0.03f, 1.3f, 3});
    EXPECT_GT(luminance(ring), luminance(inside) + 0.15f);
    m->setFloat("_WaveTime", 1.5f);  // over: the surface is calm
    px = frame();
    // The former ring point is compared with the calm brightness measured inside the ring in the
    // earlier frame.
    EXPECT_NEAR(luminance(colourAt(px, cam, {0.3f, 1.3f, 3})), luminance(inside), 0.03f);
}

TEST_F(SightModes, EveryFrameHandsTheFieldsToTheMaterial) {
    Camera* cam = range();
    auto* night = cam->gameObject().addComponent<Nightvision>();
    night->_MaskTex = vision::scopeMaskTexture();
    night->_LuminanceThreshold = 0.4f;
    night->_LightTreshold = 0.1f;
    frame();
    Material* m = night->material();
    EXPECT_FLOAT_EQ(m->getFloat("_LuminanceThreshold"), 0.4f);
    // The test does not set this field, so 6 is the component's own default arriving at the
    // material.
    EXPECT_FLOAT_EQ(m->getFloat("_ColorAmplification"), 6.f);
    EXPECT_FLOAT_EQ(m->getFloat("_LightTreshold"), 0.1f);
    EXPECT_EQ(m->getTexture("_MaskTex"), vision::scopeMaskTexture());
    EXPECT_EQ(m->getTexture("_NoiseTex"), nullptr) << "an empty texture is passed as it is";
    // The material pointer from the first frame is read again after the second, so this also
    // checks that the mode keeps using the same material.
    night->_Zoom = 1.f;  // changed between frames: the next frame has it
    frame();
    EXPECT_FLOAT_EQ(m->getFloat("_Zoom"), 1.f);
}

TEST_F(SightModes, AShaderThisDeviceCannotBuildSwitchesTheModeOff) {
    Camera* cam = range();
    auto* thermal = cam->gameObject().addComponent<ThermalVision>();
    thermal->shader = Shader::addSource("Test/BrokenSight", "in vec2 uv; void main() { this is not glsl }");
    std::vector<bool> heard;
    // Listening starts after the mode was added, so the list holds what the failing frame reports:
    // a single false.
    int id = ThermalVision::onThermalVisionEnabled.addListener([&](bool on) { heard.push_back(on); });
    auto px = frame();
    EXPECT_FALSE(thermal->enabled());
    EXPECT_EQ(heard, std::vector<bool>{false});
    // Row 100 is high in the picture, above the ground, because rows count from the bottom.
    EXPECT_GT(at(px, 80, 100).b, 0.6f) << "the plain view, sky blue";
    // The event is static and outlives the test, while the listener refers to the local list. Left
    // registered, it would write to a dead vector when a later test switches the mode.
    ThermalVision::onThermalVisionEnabled.removeListener(id);
}

}  // namespace
