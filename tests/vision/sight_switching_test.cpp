// Switching the sights: their events and materials, what glows in which mode, the HUD's
// sight buttons and the rifle's scope closing them. Runs without a display, as game logic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "vision/custom_heat.h"
#include "vision/custom_heat_event_receiver.h"
#include "vision/heat_vision.h"
#include "vision/nightvision.h"
#include "vision/thermal_vision.h"
#include "vision/thermal_vision_player_event_receiver.h"
#include "vision/vision_switch.h"
#include "vision/vision_textures.h"

using namespace engine;
using namespace game;
using ::testing::ElementsAre;

namespace {

// Emission colours the tests expect: kHot from the thermal receiver, kSoft from the custom heat
// receiver, kBlack from either one after its sight goes off. Comparisons are exact, so these must
// equal what the receivers write.
const glm::vec4 kHot(5, 5, 5, 5), kSoft(0.7f, 0.7f, 0.7f, 0.7f), kBlack(0, 0, 0, 1);
const glm::vec4 kUnset(0.1f, 0.2f, 0.3f, 1);  // a mark of our own: "this mode did not touch it"

// Gives every test a fresh world that holds nothing but a tagged camera, to which the tests add
// sights. No frame has run when a test body begins, so a test decides itself whether a component's
// start comes before or after a switch. The sights' events are reached through their classes and
// outlive a world, so a test that adds a listener removes it again by id.
class SightSwitching : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        // The time scale and the screen size are global, so they are set here instead of trusting
        // what an earlier test left behind.
        Time::setTimeScale(1);
        Screen::setSize(160, 120);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        auto* go = GameObject::create("Main Camera");
        go->setTag("MainCamera");
        camera = go->addComponent<Camera>();
    }
    void TearDown() override { World::get().reset(); }
    void step(int frames = 1) { World::get().step(frames, 1.0 / 60.0); }

    // A body part drawn with `materials` materials of the lit shader.
    MeshRenderer* part(const char* name, int materials = 1) {
        auto* go = GameObject::create(name);
        go->addComponent<MeshFilter>()->mesh = Mesh::find("Cube");
        auto* r = go->addComponent<MeshRenderer>();
        std::vector<std::shared_ptr<Material>> m;
        for (int i = 0; i < materials; i++) m.push_back(Material::create("Standard"));
        r->setSharedMaterials(m);
        return r;
    }
    // Reads through sharedMaterials() although the tests paint through materials(). Both must show
    // the same objects once a renderer has its own copies, or a mark set by a test would not be
    // seen here.
    static glm::vec4 emission(MeshRenderer* r, int i = 0) {
        return r->sharedMaterials()[size_t(i)]->getColor("_EmissionColor");
    }

    Camera* camera = nullptr;
};

// Each mode, what it raises and which receivers glow with what.
struct ModeCase {
    const char* name;
    // The component type is a template argument and can't be stored in a table, so each row wraps
    // its addComponent call and hands back the common base, through which the loops drive the four
    // modes alike.
    std::function<VisionEffect*(GameObject&)> add;
    // kUnset here means the receiver must ignore the mode. The same value also decides what is
    // expected after the switch-off.
    glm::vec4 thermalReceiver, customReceiver;  // while the mode is on
};

// ThermalVision and HeatVision light the same receiver, CustomHeat lights only its own, and
// Nightvision lights neither.
const ModeCase kModes[] = {
    {"ThermalVision", [](GameObject& g) { return g.addComponent<ThermalVision>(); }, kHot, kUnset},
    {"HeatVision", [](GameObject& g) { return g.addComponent<HeatVision>(); }, kHot, kUnset},
    {"Nightvision", [](GameObject& g) { return g.addComponent<Nightvision>(); }, kUnset, kUnset},
    {"CustomHeat", [](GameObject& g) { return g.addComponent<CustomHeat>(); }, kUnset, kSoft},
};

// Runs the modes one after another on the same camera and the same two bodies. Each round paints a
// mark, switches the mode on and off, and checks that a receiver either reacted on its full set of
// materials or left the mark alone.
TEST_F(SightSwitching, EachModeLightsUpOnlyItsOwnReceivers) {
    auto* warm = part("Torso");
    warm->gameObject().addComponent<ThermalVisionPlayerEventReceiver>();
    auto* body = part("SkinnedBody", 3);  // several materials on one body
    body->gameObject().addComponent<CustomHeatEventReceiver>();
    // One frame lets the receivers start and take their materials before the first mode is
    // switched on.
    step();
    // Has no receiver, so it stands as the witness that the shared Standard material kept its
    // emission through the rounds.
    auto* other = part("Other");
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.name);
        // The mark is painted anew each round because the round before may have left black. After
        // ThermalVision the torso is kBlack, and Nightvision's expected kUnset would then fail.
        for (auto* r : {warm, body})
            for (auto* m : r->materials()) m->setColor("_EmissionColor", kUnset);
        // Adding the component is already the switch-on. The glow is read straight after it with
        // no frame between, so the event has to reach the receivers within this call.
        VisionEffect* effect = mode.add(camera->gameObject());
        EXPECT_EQ(emission(warm), mode.thermalReceiver);
        for (int i = 0; i < 3; i++) EXPECT_EQ(emission(body, i), mode.customReceiver) << "material " << i;
        // The sight stays on the camera, switched off, so the next mode in the table is the only
        // one running.
        effect->setEnabled(false);
        // A receiver that reacted goes to black and not back to the colour it had before. One that
        // did not react still shows the mark.
        EXPECT_EQ(emission(warm), mode.thermalReceiver == kUnset ? kUnset : kBlack);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(emission(body, i), mode.customReceiver == kUnset ? kUnset : kBlack);
    }
    // Only the receivers' own copies changed, not a material another object shares.
    EXPECT_EQ(other->sharedMaterial()->getColor("_EmissionColor"),
              Material::create("Standard")->getColor("_EmissionColor"));
}

// Checks both sides of a receiver's enabled flag: an event missed while it is off changes nothing,
// and after it is enabled again it hears the sight as before.
TEST_F(SightSwitching, ReceiversListenOnlyWhileEnabled) {
    auto* r = part("Torso");
    auto* receiver = r->gameObject().addComponent<ThermalVisionPlayerEventReceiver>();
    step();
    auto* thermal = camera->gameObject().addComponent<ThermalVision>();
    EXPECT_EQ(emission(r), kHot);
    // The receiver has to go first. Were the sight switched off before it, the receiver would
    // still hear that and turn black.
    receiver->setEnabled(false);
    thermal->setEnabled(false);
    EXPECT_EQ(emission(r), kHot) << "a disabled receiver keeps its glow";
    // Enabled before the sight comes on, so the receiver hears the full on and off pair and must
    // end black.
    receiver->setEnabled(true);
    thermal->setEnabled(true);
    thermal->setEnabled(false);
    EXPECT_EQ(emission(r), kBlack);
}

TEST_F(SightSwitching, ASoldierPlacedAsTheSightGoesOnStillGlows) {
    // The sight switches on in the frame the soldier appears, before the soldier's start has
    // taken its materials: the switch must not be lost.
    auto* r = part("Torso");
    r->gameObject().addComponent<ThermalVisionPlayerEventReceiver>();
    auto* b = part("Body", 2);
    b->gameObject().addComponent<CustomHeatEventReceiver>();
    // No frame has run since the receivers were added, so their starts are still to come when
    // these two sights announce themselves.
    camera->gameObject().addComponent<ThermalVision>();
    camera->gameObject().addComponent<CustomHeat>();
    EXPECT_EQ(emission(r), kHot);
    // The second of two materials is read, so a late switch that reached only the first would be
    // caught.
    EXPECT_EQ(emission(b, 1), kSoft);
    step();
    EXPECT_EQ(emission(r), kHot) << "start takes the same material, glow and all";
}

// Uses the real soldier prefab, so it also depends on the prefab's hierarchy: the receivers must
// cover the body's renderers and leave out those that hang under an object named Rifle.
TEST_F(SightSwitching, TheSoldiersWholeBodyGlowsButNotHisRifle) {
    GameObject* soldier = instantiate("soldier", {0, 0, 10}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(soldier, nullptr);
    step();
    auto* thermal = camera->gameObject().addComponent<ThermalVision>();
    int glowing = 0;
    for (auto* r : soldier->getComponentsInChildren<MeshRenderer>()) {
        // Only the direct parent's name counts. A renderer nested deeper below Rifle would be
        // taken for body and expected to glow, and one without a parent counts as body too.
        bool rifle = r->transform().parent() && r->transform().parent()->gameObject().name() == "Rifle";
        // Compares two truths, so one line demands kHot on a body part and forbids it on a rifle
        // part.
        EXPECT_EQ(emission(r) == kHot, !rifle) << r->gameObject().name();
        glowing += !rifle;
    }
    // Without a lower bound the loop would pass on a prefab with hardly any renderers, since there
    // would be nothing to fail on.
    EXPECT_GE(glowing, 10);
    // Afterwards only "not hot" is asked, because the rifle parts keep their own emission while
    // the body parts go to black.
    thermal->setEnabled(false);
    for (auto* r : soldier->getComponentsInChildren<MeshRenderer>())
        EXPECT_NE(emission(r), kHot) << r->gameObject().name();
}

// Follows one sight's material through a switch on, off and on again, once per mode. The material
// appears on the first material() call, is kept while the sight is on, and is dropped by the
// switch-off.
TEST_F(SightSwitching, MaterialIsMadeOnFirstUseAndRemadeAfterEverySwitchOff) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.name);
        // Clears away the previous mode and the fixture's own camera with it, so this test works
        // on a camera it creates itself.
        World::get().reset();
        auto* cam = GameObject::create("Camera")->addComponent<Camera>();
        std::vector<bool> heard;
        VisionEffect* probe = mode.add(cam->gameObject());  // to reach the mode's own event
        int id = probe->enabledEvent().addListener([&](bool on) { heard.push_back(on); });
        // The sight came on when it was added, before anyone listened. Switching it off and
        // clearing the record gives a known start, so the list checked at the end holds only the
        // three switches below.
        probe->setEnabled(false);
        heard.clear();

        probe->setEnabled(true);
        EXPECT_FALSE(probe->hasMaterial()) << "made on first use, not before";
        step();  // (a first use where a display draws the frame)
        // A sight that finds no shader switches itself off at its first frame, so still being
        // enabled after the step proves the shader was found.
        EXPECT_TRUE(probe->enabled()) << "the shader was found";
        // A mark to tell materials apart: 1 is read back from the same material, 0 from a newly
        // made one.
        probe->material()->setFloat("_Worn", 1);
        EXPECT_EQ(probe->material()->getFloat("_Worn"), 1) << "the same material until switched off";
        probe->setEnabled(false);
        EXPECT_FALSE(probe->hasMaterial());
        probe->setEnabled(true);
        EXPECT_EQ(probe->material()->getFloat("_Worn"), 0) << "a fresh material";
        EXPECT_EQ(probe->material()->shader(), probe->shader);
        // One entry per switch. The frame and the material() calls in between must not announce
        // anything.
        EXPECT_THAT(heard, ElementsAre(true, false, true));
        // The listener writes to heard, which ends with this pass of the loop, so it has to be
        // taken off first.
        probe->enabledEvent().removeListener(id);
    }
}

// Both classes name their event onNightVisionEnabled, and both derive from AmplifiedVision. Were
// the event a single one in that base, switching CustomHeat would also fill the night list.
TEST_F(SightSwitching, NightAndCustomHeatAnnounceOnSeparateEvents) {
    std::vector<bool> night, custom;
    int a = Nightvision::onNightVisionEnabled.addListener([&](bool on) { night.push_back(on); });
    int b = CustomHeat::onNightVisionEnabled.addListener([&](bool on) { custom.push_back(on); });
    // Adding raises true and disabling raises false, which gives the two entries expected below.
    camera->gameObject().addComponent<CustomHeat>()->setEnabled(false);
    EXPECT_TRUE(night.empty());
    EXPECT_THAT(custom, ElementsAre(true, false));
    Nightvision::onNightVisionEnabled.removeListener(a);
    CustomHeat::onNightVisionEnabled.removeListener(b);
}

// A sight whose shader is not in the game.
class MissingSight : public ThermalVision {
public:
    // Only the shader name differs, so this sight still announces itself on ThermalVision's event,
    // where the test listens.
    const char* shaderName() const override { return "Hidden/NoSuchSight"; }
};

// The sight is announced as on when it is added and finds out about its shader only at the first
// frame. It therefore has to announce the switch-off as well, or receivers lit by the first event
// would go on glowing.
TEST_F(SightSwitching, AModeWithoutItsShaderSwitchesItselfOffAtStart) {
    std::vector<bool> heard;
    int id = ThermalVision::onThermalVisionEnabled.addListener([&](bool on) { heard.push_back(on); });
    auto* sight = camera->gameObject().addComponent<MissingSight>();
    step();
    EXPECT_FALSE(sight->enabled());
    EXPECT_FALSE(sight->hasMaterial());
    EXPECT_THAT(heard, ElementsAre(true, false));
    ThermalVision::onThermalVisionEnabled.removeListener(id);
}

// Pins the default values, and that the shaders declare properties under the same names as the C++
// fields. Renaming a field without its shader property breaks this test.
TEST_F(SightSwitching, DefaultsAndTheShadersTakeEveryFieldByName) {
    auto* night = camera->gameObject().addComponent<Nightvision>();
    auto* thermal = camera->gameObject().addComponent<ThermalVision>();
    auto* heat = camera->gameObject().addComponent<HeatVision>();
    auto* custom = camera->gameObject().addComponent<CustomHeat>();
    // The shaders are looked up at the start, so the shader members are read only after a frame.
    step();
    EXPECT_FLOAT_EQ(thermal->_ColorAmplification, 0.6f);
    EXPECT_FLOAT_EQ(heat->_ColorAmplification, 0.4f);
    // The casts give the list one element type. Nightvision and CustomHeat share the defaults of
    // AmplifiedVision, so one loop checks both.
    for (AmplifiedVision* a : {static_cast<AmplifiedVision*>(night), static_cast<AmplifiedVision*>(custom)}) {
        EXPECT_FLOAT_EQ(a->_LuminanceThreshold, 0.3f);
        EXPECT_FLOAT_EQ(a->_ColorAmplification, 6.f);
        EXPECT_FLOAT_EQ(a->_LightTreshold, 0.2f);
        EXPECT_FLOAT_EQ(a->_Zoom, 0.f);
        for (const char* p : {"_NoiseTex", "_MaskTex", "_LuminanceThreshold", "_ColorAmplification",
                              "_LightTreshold", "_Zoom"})
            EXPECT_TRUE(a->shader->declares(p)) << a->shaderName() << " lacks " << p;
    }
    for (VisionEffect* v : {static_cast<VisionEffect*>(thermal), static_cast<VisionEffect*>(heat)})
        EXPECT_TRUE(v->shader->declares("_ColorAmplification")) << v->shaderName();
    // The shader's name does not follow from the class name: HeatVision draws with ThermalVision2.
    EXPECT_EQ(night->shader->name(), "Hidden/NightVision");
    EXPECT_EQ(heat->shader->name(), "Hidden/ThermalVision2");
}

// The good scene gives Nightvision another sight's shader and values away from the defaults, so a
// field the loader skipped would show. The bad scene must be refused with the place of the error.
TEST_F(SightSwitching, SceneFilesSetTheFieldsAndRefuseAnUnknownShader) {
    const char* good = R"({"name": "t", "objects": [{"name": "Cam", "components": [
        {"type": "Camera"},
        {"type": "Nightvision", "shader": "Hidden/CustomHeat", "_NoiseTex": "NightVisionNoise",
         "_MaskTex": "ScopeMask", "_LightTreshold": 0.5, "_Zoom": 1.5}]}]})";
    auto prepared = prepareScene(json::parse(good), "good.json");
    ASSERT_EQ(prepared->roots.size(), 1u);
    auto* night = prepared->roots[0]->getComponent<Nightvision>();
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->shader->name(), "Hidden/CustomHeat");
    // The strings in the scene must lead to the same textures that the vision functions hand out,
    // not to some other texture.
    EXPECT_EQ(night->_NoiseTex, vision::noiseTexture());
    EXPECT_EQ(night->_MaskTex, vision::scopeMaskTexture());
    EXPECT_FLOAT_EQ(night->_LightTreshold, 0.5f);
    EXPECT_FLOAT_EQ(night->_Zoom, 1.5f);
    // Left out of the scene on purpose, so the default must survive the loading of the other
    // fields.
    EXPECT_FLOAT_EQ(night->_LuminanceThreshold, 0.3f);
    const char* bad = R"({"name": "t", "objects": [{"name": "Cam", "components": [
        {"type": "ThermalVision", "shader": "../scenes/menu"}]}]})";
    try {
        // Has to throw. If it returns, the next line records the failure, since the catch block
        // alone would pass silently.
        prepareScene(json::parse(bad), "bad.json");
        ADD_FAILURE() << "a shader name outside the shader folder was taken";
    } catch (const DataError& e) {
        // The path leads to the exact value: first object, first component, its shader key.
        EXPECT_EQ(e.where, "/objects/0/components/0/shader");
    }
}

}  // namespace
