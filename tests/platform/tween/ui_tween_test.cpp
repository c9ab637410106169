/*
 * Drives a panel that opens and closes by tweening between two poses set from scene data. The
 * fixture fills in the move and fade settings by name, counts the opened and closed events and
 * steps once, so that the panel waits in its closed pose. The tests then toggle it and compare
 * position and alpha at counted frames, including a change of direction midway. The last test uses
 * a separate object with a scale setting, a delay and opening on start.
 */
#include "platform/tween/ui_tween.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

using namespace engine;
namespace tw = platform::tween;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A dialog that slides up from below and fades in over half a second.
class UITweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        panel = GameObject::create("ExitPanel");
        rect = panel->addComponent<ui::RectTransform>();
        panelTween = panel->addComponent<tw::UITween>();
        auto ctx = liveContext("menu.json");
        auto& reg = Registry::get();
        // Settings go in through the registry as JSON, the same form as in a scene file, so
        // parsing is tested along with the motion.
        reg.setField(*panelTween, "move",
                     {{"from", {0, -800}}, {"to", {0, 0}}, {"duration", 0.5}, {"ease", "linear"}}, ctx);
        reg.setField(*panelTween, "fade", {{"from", 0}, {"to", 1}, {"duration", 0.5}, {"ease", "linear"}},
                     ctx);
        reg.setField(*panelTween, "hideWhenClosed", true, ctx);
        panelTween->onOpened.addListener([this] { opened++; });
        panelTween->onClosed.addListener([this] { closed++; });
        // The closed pose is taken up in this first frame, and the tests rely on it.
        World::get().step(1, kDt);
    }
    float y() const { return rect->anchoredPosition.y; }
    // The fixture adds no CanvasGroup itself, so this depends on the tween having supplied one for
    // its fade.
    float alpha() const { return panel->getComponent<ui::CanvasGroup>()->alpha; }

    GameObject* panel = nullptr;
    ui::RectTransform* rect = nullptr;
    tw::UITween* panelTween = nullptr;
    int opened = 0, closed = 0;
};

TEST_F(UITweenTest, ToggleOpensThenClosesEvenWhileTheGameIsFrozen) {
    EXPECT_FALSE(panelTween->isOpen());
    EXPECT_EQ(y(), -800.f);  // waits in its closed pose
    EXPECT_EQ(alpha(), 0.f);

    Time::setTimeScale(0);  // the exit dialog freezes the game as it opens
    panelTween->toggle();
    World::get().step(15, kDt);
    // Half of 0.5 s has passed in real time, so the linear move from -800 to 0 stands at -400
    // although game time is frozen.
    EXPECT_NEAR(y(), -400.f, 0.5f);
    EXPECT_NEAR(alpha(), 0.5f, 1e-3f);
    World::get().step(15, kDt);
    EXPECT_TRUE(panelTween->isOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(y(), 0.f);
    EXPECT_EQ(alpha(), 1.f);

    panelTween->toggle();
    // The state flips as soon as closing begins, while the closed event and the hiding wait for
    // the end of the motion.
    EXPECT_FALSE(panelTween->isOpen());
    World::get().step(30, kDt);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(y(), -800.f);
    EXPECT_FALSE(panel->activeSelf()) << "hidden after closing";

    panelTween->toggle();  // opening shows the object again
    EXPECT_TRUE(panel->activeSelf());
    World::get().step(30, kDt);
    EXPECT_EQ(opened, 2);
}

TEST_F(UITweenTest, TurningRoundHalfwayGoesBackWithoutAJump) {
    panelTween->open();
    World::get().step(15, kDt);
    panelTween->toggle();
    World::get().step(1, kDt);
    // The way back starts at -400 and takes the full 30 frames for its 400 pixels, so one frame
    // moves it by about 13.3. Starting from the open pose would put it near -27 instead.
    EXPECT_NEAR(y(), -400.f - 400.f / 30.f, 0.5f);  // on from where it stood
    World::get().step(30, kDt);
    EXPECT_EQ(y(), -800.f);
    EXPECT_EQ(opened, 0) << "the interrupted opening never reported";
    // Turning round drops the opening for good, so just the one event arrives.
    EXPECT_EQ(closed, 1);
}

TEST_F(UITweenTest, PopInScaleWithDelayAndSettingsFromData) {
    auto* item = GameObject::create("PlayButton");
    auto* t = item->addComponent<tw::UITween>();
    auto ctx = liveContext("menu.json");
    Registry::get().setField(
        *t, "scale",
        {{"from", {0, 0, 0}}, {"to", {1, 1, 1}}, {"duration", 0.2}, {"delay", 0.1}, {"ease", "outBack"}},
        ctx);
    Registry::get().setField(*t, "openOnStart", true, ctx);
    // Six frames are the whole 0.1 s delay. The object already has its starting scale of 0, so it
    // does not flash at full size while it waits.
    World::get().step(6, kDt);
    EXPECT_EQ(item->transform().localScale(), glm::vec3(0));  // still in its delay
    // The 0.2 s run takes 12 frames, and one extra allows for rounding.
    World::get().step(13, kDt);
    EXPECT_EQ(item->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(Registry::get().getField(*t, "isOpen"), true);

    // Caught by hand and not with EXPECT_THROW, because the path inside the error is checked too.
    // It is relative to the value being set, so it names just the easing.
    try {
        Registry::get().setField(*t, "scale", {{"to", {1, 1, 1}}, {"ease", "springy"}}, ctx);
        FAIL() << "a bad easing was accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.where, "/ease");
    }
}

}  // namespace
