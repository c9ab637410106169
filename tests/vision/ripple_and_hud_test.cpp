// The tap ripple on a surface, and the HUD's sight buttons switching modes on the camera.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "vision/heat_vision.h"
#include "vision/nightvision.h"
#include "vision/shock_shader.h"
#include "vision/thermal_vision.h"
#include "vision/vision_switch.h"
#include "vision/vision_textures.h"

using namespace engine;
using namespace game;

namespace {

// Drives the tap ripple and the HUD's sight buttons in a small world with no display: results are
// read from material values and component states, not from pixels. A tap is a world point
// projected through the camera into a touch, so the camera and the screen size must be set before
// it. Touches and button presses change nothing the tests read until the components answer them,
// mostly in a following step of 0.02 s. World, input and time scale are shared by the whole
// binary, so each test starts from a reset and clears the world and input again afterwards.
class VisionScene : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Input::reset();
        Time::setTimeScale(1);
        Screen::setSize(160, 120);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        auto* go = GameObject::create("Main Camera");
        go->setTag("MainCamera");
        camera = go->addComponent<Camera>();
    }
    void TearDown() override {
        World::get().reset();
        Input::reset();
    }
    void step(int frames = 1) { World::get().step(frames, 0.02); }
    // Both phases are injected before the world steps, so one following step() sees the whole
    // press and release. Calling this without a step after it leaves the touch pending.
    void tap(glm::vec3 world) {
        glm::vec2 at = glm::vec2(camera->worldToScreenPoint(world));
        Input::injectTouch(0, Input::TouchPhase::Began, at);
        Input::injectTouch(0, Input::TouchPhase::Ended, at);
    }

    Camera* camera = nullptr;
};

// The quad is one unit wide and centred on (2, 1, 10), so it covers x from 1.5 to 2.5 and y from
// 0.5 to 1.5. The thin box gives it a collider of the same face. SetUp ends with a step so that
// the components have run once before the first tap.
class Ripple : public VisionScene {
protected:
    void SetUp() override {
        VisionScene::SetUp();
        surface = GameObject::create("Pond");
        surface->transform().setPosition({2, 1, 10});
        surface->addComponent<MeshFilter>()->mesh = Mesh::find("Quad");
        renderer = surface->addComponent<MeshRenderer>();
        renderer->setSharedMaterial(Material::create("Ripple"));
        auto* box = surface->addComponent<BoxCollider>();
        box->size = {1, 1, 0.02f};
        shock = surface->addComponent<ShockShader>();
        step();
    }
    glm::vec4 centre() { return renderer->material()->getVector("_Center"); }
    float waveTime() { return renderer->material()->getFloat("_WaveTime"); }

    GameObject* surface = nullptr;
    MeshRenderer* renderer = nullptr;
    ShockShader* shock = nullptr;
};

TEST_F(Ripple, ATapSetsTheCentreInTheSurfacesOwnUnits) {
    // The centre is counted from the quad's lower left corner: x 2.25 is 0.25 right of the middle
    // and gives 0.75, y 0.8 is 0.2 below it and gives 0.3.
    struct Case {
        glm::vec3 world;
        glm::vec2 centre;
    } cases[] = {{{2, 1, 10}, {0.5f, 0.5f}}, {{2.25f, 0.8f, 10}, {0.75f, 0.3f}}};
    for (const Case& c : cases) {
        tap(c.world);
        step();
        glm::vec4 got = centre();
        EXPECT_NEAR(got.x, c.centre.x, 0.02f);
        EXPECT_NEAR(got.y, c.centre.y, 0.02f);
        EXPECT_EQ(got.z, 0.f);
        EXPECT_EQ(got.w, 0.f);
        EXPECT_TRUE(shock->animating());
        step();
    }
}

TEST_F(Ripple, RunsOneAndAHalfSecondsAndAMissRestartsItWhereItWas) {
    tap({2, 1, 10});
    // The loop steps before it asks, because the tap has no effect until a step has run. The cap
    // of 200 makes a ripple that does not end fail the upper bound below instead of hanging the
    // suite.
    int frames = 0;
    do {
        step();
        frames++;
    } while (shock->animating() && frames < 200);
    // 75 steps of 0.02 s make 1.5 s (one more where rounding leaves the sum a hair short),
    // and the frame after notices the end.
    EXPECT_GE(frames, 75);
    EXPECT_LE(frames, 77);
    EXPECT_NEAR(waveTime(), 1.5f, 0.021f) << "the last time set stays";
    step(10);
    EXPECT_NEAR(waveTime(), 1.5f, 0.021f);
    // x -3 is well left of the surface's edge at 1.5, so this touch lands beside it.
    tap({-3, 1, 10});
    step();
    EXPECT_FALSE(shock->animating()) << "a miss alone starts no ripple";

    // A press beside the surface starts the ripple's clock over, from the old centre.
    tap({2.3f, 1.2f, 10});
    step();
    glm::vec4 before = centre();
    // 40 steps are 0.8 s, so the ripple is still running when the miss arrives. A clock that had
    // not restarted would read about 0.8, far above the 0.03 allowed below, which leaves room for
    // a single step of 0.02.
    step(40);
    tap({-3, 1, 10});
    step();
    EXPECT_TRUE(shock->animating());
    EXPECT_LT(shock->counterValue(), 0.03f);
    EXPECT_EQ(centre(), before);
}

TEST_F(Ripple, TheRippleRunsOnGameTime) {
    tap({2, 1, 10});
    step();
    float t = waveTime();
    // With the time scale at 0 the world still takes its 30 steps, but no game time passes, so the
    // wave time must stay exactly equal.
    Time::setTimeScale(0);
    step(30);
    EXPECT_EQ(waveTime(), t);
    Time::setTimeScale(1);
}

// The HUD piece as the mission places it: the night and heat buttons and the palette button.
class SightButtons : public VisionScene {
protected:
    // The canvas comes first because the piece is instantiated under it. A missing prefab stops
    // here, before its children are looked up through a null pointer, and the test body is then
    // not run.
    void SetUp() override {
        VisionScene::SetUp();
        auto* canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>();
        GameObject* piece = instantiate("vision_toggles", {}, glm::quat(1, 0, 0, 0), canvas);
        ASSERT_NE(piece, nullptr);
        night = piece->transform().find("NightVision")->gameObject().getComponent<ui::Toggle>();
        heat = piece->transform().find("HeatVision")->gameObject().getComponent<ui::Toggle>();
        palette = piece->transform().find("Palette")->gameObject().getComponent<ui::Toggle>();
        step();
    }
    // False both when the camera lacks the component and when it has it disabled. The two cases
    // count alike because a mode is added to the camera when it is first switched on.
    template <class T>
    bool on() {
        auto* m = camera->gameObject().getComponent<T>();
        return m && m->enabled();
    }

    ui::Toggle *night = nullptr, *heat = nullptr, *palette = nullptr;
};

TEST_F(SightButtons, StartOffAndSwitchTheModesOnTheMainCamera) {
    EXPECT_FALSE(night->isOn());
    EXPECT_FALSE(heat->isOn());
    EXPECT_FALSE(palette->isOn());
    EXPECT_EQ(camera->gameObject().getComponent<VisionEffect>(), nullptr);

    night->setIsOn(true);
    ASSERT_TRUE(on<Nightvision>());
    auto* nv = camera->gameObject().getComponent<Nightvision>();
    EXPECT_EQ(nv->_NoiseTex, vision::noiseTexture());
    EXPECT_EQ(nv->_MaskTex, vision::scopeMaskTexture());
    night->setIsOn(false);
    EXPECT_FALSE(on<Nightvision>());
    // The second press must enable the component left from the first one. A second copy would make
    // the count 2.
    night->setIsOn(true);
    EXPECT_EQ(camera->gameObject().getComponents<Nightvision>().size(), 1u) << "the camera's mode is reused";
    night->setIsOn(false);

    heat->setIsOn(true);
    EXPECT_TRUE(on<ThermalVision>());
    // The palette button changes which heat component runs: ThermalVision with it off, HeatVision
    // with it on. The swap happens in the call itself, with no step between.
    palette->setIsOn(true);  // the other palette, at once
    EXPECT_TRUE(on<HeatVision>());
    EXPECT_FALSE(on<ThermalVision>());
    palette->setIsOn(false);
    EXPECT_TRUE(on<ThermalVision>());
    EXPECT_FALSE(on<HeatVision>());
}

// One sight at a time, whatever order the buttons are pressed in, and the scope closing
// (which switches the night and heat buttons off) leaves no sight and no palette on.
TEST_F(SightButtons, OneSightAtATimeAndTheScopeClosingTurnsEveryPaletteOff) {
    auto sightsOn = [&] { return int(on<Nightvision>()) + int(on<ThermalVision>()) + int(on<HeatVision>()); };
    // The orders include the palette pressed before either sight, and each sight pressed after the
    // other. The check inside the loop is an upper bound, so a press that leaves no sight on is
    // accepted too.
    for (auto order : {std::vector{heat, palette, night}, std::vector{night, heat, palette},
                       std::vector{palette, night, heat}, std::vector{night, palette, heat}}) {
        for (auto* t : order) {
            t->setIsOn(true);
            EXPECT_LE(sightsOn(), 1);
        }
        EXPECT_EQ(int(night->isOn()) + int(heat->isOn()), 1) << "one sight button lit";
        // What the rifle does as its scope closes.
        night->setIsOn(false);
        heat->setIsOn(false);
        EXPECT_EQ(sightsOn(), 0);
        EXPECT_FALSE(palette->isOn()) << "the palette goes off with the heat sight";
    }
    // Heat was last used with the palette on in some of these orders, yet it opens in
    // ThermalVision again: the earlier palette choice is not carried over.
    heat->setIsOn(true);
    EXPECT_TRUE(on<ThermalVision>());
    EXPECT_FALSE(on<HeatVision>());
}

TEST_F(SightButtons, ASwitchWithoutACameraOrWithAnUnknownModeOnlyLogs) {
    camera->gameObject().setActive(false);
    night->setIsOn(true);  // no main camera: nothing to switch, nothing breaks
    // The camera is active again before the bad names are tried, so it is the name and not a
    // missing camera that keeps a sight from being added. Switch is called directly, since the
    // button itself is already on.
    camera->gameObject().setActive(true);
    auto* sw = night->gameObject().getComponent<VisionSwitch>();
    sw->mode = "Rigidbody";
    sw->Switch(true);
    sw->mode = "NoSuchSight";
    sw->Switch(true);
    EXPECT_EQ(camera->gameObject().getComponent<VisionEffect>(), nullptr);
}

}  // namespace
