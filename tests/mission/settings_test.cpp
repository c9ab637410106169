// The in-mission settings window on the real mission scenes and HUD: the defaults of a first
// start, the view distance of each level, choosing and leaving without saving, saving, and
// the aim sensitivity that changes the look at once.
#include "engine/core/device.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "mission/mission_fixture.h"
#include "platform/fps/night_vision_filter.h"
#include "progress/progress.h"
#include "weapons/input_control.h"

namespace missiontest {
namespace {

using engine::GameObject;
namespace progress = game::progress;
namespace keys = game::progress::keys;

class SettingsTest : public MissionTest {
protected:
    // Memory size and resolution are set through static calls and do not belong to a scene, so
    // they are put back here before the base class cleans up.
    void TearDown() override {
        engine::Device::setMemoryMbOverride(std::nullopt);
        engine::Screen::setResolution(0, 0, false);
        MissionTest::TearDown();
    }
    // The memory size is set before loading because the first-start defaults depend on it. A
    // failed assertion in here ends only this helper, not the calling test. The manager is looked
    // up again on every call, since loading another level replaces the old one.
    void play(int level, int memoryMb = 4096) {
        engine::Device::setMemoryMbOverride(memoryMb);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(level, &error)) << error;
        step();
        gm = engine::findObjectOfType<game::GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    // A missing object is reported with its path and returned as null, so a caller that goes on to
    // use the result must be sure the path exists.
    static GameObject* at(const std::string& path) {
        GameObject* g = GameObject::findPath(path);
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    static std::string window(const std::string& child) {
        return "UIController/SettingsPanel/Window/" + child;
    }
    // Presses a control of the window the way a finger would.
    static void press(const std::string& path) {
        GameObject* g = at(path);
        ASSERT_NE(g, nullptr);
        // The click goes through the button component, so the test runs the same handler as the
        // game and fails if the click is not accepted.
        auto* button = g->getComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->click()) << path;
    }
    // A wrong path yields false but also records a failure through at(), so a misspelt name cannot
    // slip through an EXPECT_FALSE. Only the object's own flag is read, not those of its parents.
    static bool shown(const std::string& path) { return at(path) && at(path)->activeSelf(); }
    static float viewDistance() { return engine::Camera::main()->farClipPlane; }
    static float fogEnd() { return engine::RenderSettings::current()->fogEndDistance; }
    // False both when the camera has no blur component and when the component is disabled.
    static bool motionBlurOn() {
        auto* blur = engine::Camera::main()->gameObject().getComponent<platform::fps::MotionBlur>();
        return blur && blur->enabled();
    }
    // Looked up on each call, so it stays right after another level is loaded.
    static game::InputControl* input() { return engine::findObjectOfType<game::InputControl>(); }

    game::GameManager* gm = nullptr;
};

TEST_F(SettingsTest, AFirstStartOnASmallPhoneTakesTheLowDefaults) {
    play(2, 1900);
    EXPECT_EQ(engine::Screen::renderHeight(), 576);
    EXPECT_EQ(viewDistance(), 100.f);
    EXPECT_EQ(fogEnd(), 100.f);
    EXPECT_FALSE(motionBlurOn());
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(progress::get(keys::ScreenRes, -1), 0);
    EXPECT_EQ(progress::get(keys::ViewDistance, -1), 0);
    EXPECT_EQ(progress::get(keys::MotionBlur, "absent"), "False");
    EXPECT_FALSE(shown("UIController/SettingsPanel"));
}

struct DistanceCase {
    int level, choice;
    float distance;
};
class ViewDistance : public SettingsTest, public ::testing::WithParamInterface<DistanceCase> {};

// Level 1 shows 150 for either choice, while elsewhere choice 0 gives 100 and choice 1 gives 150.
// With choice 0 stored, level 1 must draw to 150 and still leave the 0 in place for the later
// levels.
TEST_P(ViewDistance, FollowsTheStoredChoiceExceptInTheFirstLevel) {
    const DistanceCase c = GetParam();
    // Marks the stored values as the player's own, so that the start reads them and does not put
    // first-start defaults in their place.
    progress::set(keys::SettingsChangedOnce, 1);
    progress::set(keys::ViewDistance, c.choice);
    play(c.level);
    EXPECT_EQ(viewDistance(), c.distance);
    EXPECT_EQ(fogEnd(), c.distance);
    EXPECT_EQ(progress::get(keys::ViewDistance), c.choice) << "level 1 keeps the stored choice";
}

INSTANTIATE_TEST_SUITE_P(Levels, ViewDistance,
                         ::testing::Values(DistanceCase{1, 0, 150.f}, DistanceCase{1, 1, 150.f},
                                           DistanceCase{2, 0, 100.f}, DistanceCase{3, 1, 150.f}));

TEST_F(SettingsTest, LeavingWithBackForgetsTheChoices) {
    progress::set(keys::SettingsChangedOnce, 1);
    progress::set(keys::ScreenRes, 1);
    progress::set(keys::ViewDistance, 0);
    progress::set(keys::MotionBlur, "False");
    play(2);
    ASSERT_EQ(viewDistance(), 100.f);
    // Read before the window opens, as the value that Back must bring back.
    float look = input()->sensitivityX;

    press("UIController/InGameUI/Settings");
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(shown("UIController/SettingsPanel"));
    EXPECT_FALSE(shown("UIController/InGameUI"));
    EXPECT_TRUE(shown(window("High/Selected")));
    EXPECT_FALSE(shown(window("Low/Selected")));
    EXPECT_TRUE(shown(window("Near/Selected")));
    EXPECT_FALSE(shown(window("MotionBlurSwitch/On")));

    // Each control is moved away from its stored state, so anything Back failed to undo would show
    // below.
    press(window("Far"));
    press(window("Low"));
    press(window("MotionBlurSwitch"));
    // The value is set on the slider itself, which passes the change on to the look speed. 2.5 is
    // exact in binary, so it can be compared without a tolerance.
    at(window("AimSlider"))->getComponent<engine::ui::Slider>()->setValue(2.5f);
    EXPECT_TRUE(shown(window("Far/Selected")));
    EXPECT_FALSE(shown(window("Near/Selected")));
    EXPECT_TRUE(shown(window("MotionBlurSwitch/On")));
    EXPECT_EQ(input()->sensitivityX, 2.5f) << "the look speed changes as the slider moves";
    EXPECT_EQ(viewDistance(), 100.f) << "nothing else reaches the view before saving";

    press(window("Back"));
    // Back must also reset the manager's own fields, or the abandoned choices would still be there
    // for a later save.
    EXPECT_EQ(gm->viewDistanceQuality, 0);
    EXPECT_EQ(gm->screenResQuality, 1);
    EXPECT_FALSE(gm->motionBlur);
    EXPECT_EQ(viewDistance(), 100.f);
    EXPECT_EQ(engine::Screen::renderHeight(), 720);
    EXPECT_FALSE(motionBlurOn());
    EXPECT_EQ(input()->sensitivityX, look);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(shown("UIController/SettingsPanel"));
    EXPECT_TRUE(shown("UIController/InGameUI"));
    EXPECT_EQ(progress::get(keys::SettingsChangedOnce), 1);
    // The slider changed the look speed at once, but its key must stay unwritten until a save.
    EXPECT_FALSE(progress::has(keys::AimSensitivity));

    // Opened again, the window shows the stored state, not the abandoned one.
    press("UIController/InGameUI/Settings");
    EXPECT_TRUE(shown(window("Near/Selected")));
    EXPECT_FALSE(shown(window("Far/Selected")));
}

TEST_F(SettingsTest, SavingAppliesAtOnceAndEveryMissionStartsWithIt) {
    // The small phone starts with the low defaults, so each press below is a real change.
    play(2, 1900);
    press("UIController/InGameUI/Settings");
    press(window("High"));
    press(window("Far"));
    press(window("MotionBlurSwitch"));
    at(window("AimSlider"))->getComponent<engine::ui::Slider>()->setValue(1.75f);
    // The label rounds to one decimal, but the full value is kept: 1.75 shows as 1.8, is stored as
    // the whole number 175, and comes back as 1.75 in the next mission.
    EXPECT_EQ(at(window("AimValue"))->getComponent<engine::ui::Text>()->text, "1.8");
    press(window("Save"));

    EXPECT_EQ(engine::Screen::renderHeight(), 720);
    EXPECT_EQ(viewDistance(), 150.f);
    EXPECT_EQ(fogEnd(), 150.f);
    EXPECT_TRUE(motionBlurOn());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(shown("UIController/SettingsPanel"));
    EXPECT_EQ(progress::get(keys::ScreenRes), 1);
    EXPECT_EQ(progress::get(keys::ViewDistance), 1);
    EXPECT_EQ(progress::get(keys::MotionBlur), "True");
    EXPECT_EQ(progress::get(keys::SettingsChangedOnce), 1);
    EXPECT_EQ(progress::get(keys::AimSensitivity), 175);

    // The next mission, on the same small phone, starts from the saved choices.
    engine::Screen::setResolution(0, 0, false);
    // Without saved choices this memory size gives a height of 576 and a distance of 100, so 720
    // and 150 can only come from the save. The resolution was cleared just before, so the height
    // is not left over from the last mission either.
    play(3, 1900);
    EXPECT_EQ(engine::Screen::renderHeight(), 720);
    EXPECT_EQ(viewDistance(), 150.f);
    EXPECT_TRUE(motionBlurOn());
    EXPECT_EQ(input()->sensitivityX, 1.75f);
    EXPECT_EQ(input()->sensitivityY, 1.75f);
    EXPECT_EQ(at(window("AimSlider"))->getComponent<engine::ui::Slider>()->value(), 1.75f);
}

}  // namespace
}  // namespace missiontest
