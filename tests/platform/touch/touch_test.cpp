/*
 * Injected fingers, keys, mouse and gamepad input, along with calls from the automation driver,
 * are turned into named virtual buttons and axes, and the results are checked frame by frame. Each
 * test places widgets on a fresh canvas, injects input, steps the world one frame and then reads
 * `VirtualInput` by name. The order matters, because input becomes visible only at the next frame,
 * and the down and up edges last for one frame. The later tests cover refused binding files and
 * the driver's button command.
 */
#include <gtest/gtest.h>

#include "engine/automation/driver.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/touch/joystick.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_pad.h"
#include "platform/touch/virtual_input.h"

using namespace engine;
using platform::touch::Joystick;
using platform::touch::TouchButton;
using platform::touch::TouchPad;
using platform::touch::VirtualInput;
using In = engine::Input::TouchPhase;

namespace {

class Touch : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The screen is sized before the canvas is made, so that canvas units equal pixels and the
        // finger positions can be compared directly with widget centres.
        Screen::setSize(1280, 720);
        World::get().reset();
        canvas = GameObject::create("Canvas");
        canvas->addComponent<ui::Canvas>();
    }
    // A widget of `size` centred at `centre` (pixels: the canvas is at its reference size).
    GameObject* widget(const char* name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
        auto* go = GameObject::create(name);
        go->setParent(parent ? parent : canvas, false);
        auto* rt = go->addComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        // A child is anchored to the middle of its parent, so its `centre` is an offset from there
        // and {0, 0} means centred. A widget directly on the canvas counts from the canvas's
        // corner.
        if (parent) rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go;
    }
    static void frame() { World::get().step(1); }
    static void touch(int id, In phase, glm::vec2 p) { Input::injectTouch(id, phase, p); }
    GameObject* canvas = nullptr;
};

// One frame's view of a button. The down edge comes with the first held frame, while the up edge
// comes in the first frame where the button is no longer held.
struct ButtonFrame {
    bool held, down, up;
};
// Checks the three states together, so that a stale edge is caught as well as a wrong held state.
void expectButton(const char* name, ButtonFrame b, const char* when) {
    EXPECT_EQ(VirtualInput::getButton(name), b.held) << name << " held, " << when;
    EXPECT_EQ(VirtualInput::getButtonDown(name), b.down) << name << " down, " << when;
    EXPECT_EQ(VirtualInput::getButtonUp(name), b.up) << name << " up, " << when;
}

TEST_F(Touch, ButtonDownHeldUpOverThreeFrames) {
    auto* b = widget("Shoot", {1100, 200}, {160, 160})->addComponent<TouchButton>();
    b->buttonName = "Fire";
    // The button covers 1020 to 1180 across and 120 to 280 up, so this finger lands inside it but
    // off its centre.
    touch(2, In::Began, {1120, 210});
    frame();
    expectButton("Fire", {true, true, false}, "frame 1");
    touch(2, In::Moved, {600, 400});  // sliding off keeps it held until the finger lifts
    frame();
    expectButton("Fire", {true, false, false}, "frame 2");
    touch(2, In::Ended, {600, 400});
    frame();
    expectButton("Fire", {false, false, true}, "frame 3");
    // A frame with no new input shows that the up edge does not linger.
    frame();
    expectButton("Fire", {false, false, false}, "frame 4");
}

TEST_F(Touch, OnlyAFingerThatLandsOnTheButtonPressesIt) {
    widget("Shoot", {1100, 200}, {160, 160})->addComponent<TouchButton>()->buttonName = "Fire";
    // The finger lands outside the button, and that landing point decides what it may press. The
    // later move to the exact centre must change nothing.
    touch(1, In::Began, {300, 300});
    frame();
    touch(1, In::Moved, {1100, 200});
    frame();
    EXPECT_FALSE(VirtualInput::getButton("Fire")) << "a finger sliding onto the button does not press it";
}

TEST_F(Touch, DriverPressesLastOneFrame) {
    VirtualInput::pressButton("Reload");
    // A driver press is queued and not applied at once, so reading before the frame still gives
    // false.
    EXPECT_FALSE(VirtualInput::getButton("Reload")) << "seen at the next frame";
    frame();
    expectButton("Reload", {true, true, false}, "press frame");
    frame();
    expectButton("Reload", {false, false, true}, "next frame");
    VirtualInput::holdButton("Zoom", true);
    frame();
    // The second frame lets the down edge pass, leaving only the held state.
    frame();
    expectButton("Zoom", {true, false, false}, "held");
    VirtualInput::holdButton("Zoom", false);
    frame();
    expectButton("Zoom", {false, false, true}, "let go");
}

TEST_F(Touch, TwoFeedsHoldOneButtonUntilBothLetGo) {
    widget("Shoot", {1100, 200}, {160, 160})->addComponent<TouchButton>()->buttonName = "Fire";
    Input::injectMouseButton(1, true, {10, 10});  // not the left button: no finger 0
    VirtualInput::holdButton("Fire", true);
    touch(5, In::Began, {1100, 200});
    frame();
    // The finger lifts while the driver still holds the button. It must stay held, and no up edge
    // may appear, because a release counts only when the last feed lets go.
    touch(5, In::Ended, {1100, 200});
    frame();
    EXPECT_TRUE(VirtualInput::getButton("Fire"));
    EXPECT_FALSE(VirtualInput::getButtonUp("Fire"));
}

TEST_F(Touch, JoystickAtTheCentreAndTheRim) {
    // The area is 200 wide, so its radius is 100 pixels. A finger at x 300 is 100 from the centre
    // and reads 1, and one at y 150 is 50 below it and reads -0.5.
    auto* area = widget("Stick", {200, 200}, {200, 200});
    auto* knob = widget("Knob", {0, 0}, {60, 60}, area);
    auto* stick = area->addComponent<Joystick>();
    stick->knob = knob;
    frame();
    struct Case {
        glm::vec2 finger, value;
    } cases[] = {
        {{200, 200}, {0, 0}},              // centre
        {{300, 200}, {1, 0}},              // right rim
        {{200, 150}, {0, -0.5f}},          // halfway down
        {{500, 500}, {0.7071f, 0.7071f}},  // past the rim: held on it
    };
    // The first case must begin the touch, since the later ones are moves of that same finger.
    touch(0, In::Began, cases[0].finger);
    for (auto& c : cases) {
        if (&c != &cases[0]) touch(0, In::Moved, c.finger);
        frame();
        EXPECT_NEAR(stick->horizontal(), c.value.x, 1e-4) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(stick->vertical(), c.value.y, 1e-4) << c.finger.x << "," << c.finger.y;
        // The knob is drawn at the value times the radius, so past the rim it stands at about 70.7
        // pixels across and not at the finger's 300.
        EXPECT_NEAR(knob->getComponent<ui::RectTransform>()->anchoredPosition.x, c.value.x * 100.f, 1e-2);
    }
    touch(0, In::Ended, {500, 500});
    frame();
    EXPECT_EQ(stick->horizontal(), 0.f);
    EXPECT_EQ(knob->getComponent<ui::RectTransform>()->anchoredPosition, glm::vec2(0, 0))
        << "the knob goes home";
}

TEST_F(Touch, PadFollowsItsOwnFingerOnly) {
    // The pad covers x from 640 to 1280, the right half of the screen.
    auto* pad = widget("Look", {960, 360}, {640, 720})->addComponent<TouchPad>();
    pad->buttonName = "RightTouchPad";
    pad->horizontalAxisName = "Touch X";
    pad->verticalAxisName = "Touch Y";
    pad->sensitivity = 2.f;
    // The stray finger touches first, so a pad that simply took the earliest finger would fail.
    touch(1, In::Began, {200, 200});  // on the left half, not the pad
    touch(2, In::Began, {900, 300});
    frame();
    EXPECT_TRUE(VirtualInput::getButtonDown("RightTouchPad"));
    EXPECT_EQ(pad->trackedFinger(), 2);

    // Finger 1 moves 60 pixels in the same frame. If it were counted, the axis below would not
    // read 20.
    touch(1, In::Moved, {260, 200});
    touch(2, In::Moved, {910, 295});
    frame();
    // An axis is the finger's movement in this frame times the sensitivity: 10 pixels right gives
    // 20, and 5 pixels down gives -10.
    EXPECT_EQ(VirtualInput::getAxis("Touch X"), 20.f);
    EXPECT_EQ(VirtualInput::getAxis("Touch Y"), -10.f);

    touch(2, In::Moved, {1270, 295});  // off the pad's edge: still the same drag
    frame();
    // From 910 to 1270 is 360 pixels, doubled by the sensitivity.
    EXPECT_EQ(VirtualInput::getAxis("Touch X"), 720.f);

    frame();
    // The axis is a per-frame change and not a position, so it falls to zero when the finger
    // rests, even though the drag is still on.
    EXPECT_EQ(VirtualInput::getAxis("Touch X"), 0.f) << "a still finger moves nothing";
    touch(2, In::Ended, {1270, 295});
    frame();
    EXPECT_TRUE(VirtualInput::getButtonUp("RightTouchPad"));
    EXPECT_FALSE(pad->tracking());
}

TEST_F(Touch, AButtonOnTopOfThePadTakesTheFinger) {
    auto* pad = widget("Look", {960, 360}, {640, 720})->addComponent<TouchPad>();
    pad->buttonName = "RightTouchPad";
    // The button lies inside the pad's area and is created after it on the same canvas, so both
    // contain the finger and only the one on top may take it.
    widget("Shoot", {1100, 200}, {160, 160})->addComponent<TouchButton>()->buttonName = "Fire";
    touch(0, In::Began, {1100, 200});
    frame();
    EXPECT_TRUE(VirtualInput::getButton("Fire"));
    EXPECT_FALSE(VirtualInput::getButton("RightTouchPad"));
}

TEST_F(Touch, DesktopKeysMouseAndGamepadFeedTheSameNames) {
    auto* stick = widget("Stick", {200, 200}, {200, 200})->addComponent<Joystick>();
    // The raw axis is negative when the stick is pushed up, while the joystick reports up as
    // positive, so the sign must flip on the way.
    Input::injectGamepadAxis("lefty", -1.f);  // stick pushed up
    // An analogue trigger feeds a button here, so a partial pull of 0.8 has to count as pressed.
    Input::injectGamepadAxis("righttrigger", 0.8f);
    Input::injectKey("r", true);
    frame();
    EXPECT_NEAR(stick->vertical(), 1.f, 1e-5);
    EXPECT_TRUE(VirtualInput::getButtonDown("Fire"));
    EXPECT_TRUE(VirtualInput::getButtonDown("Reload"));
    Input::injectMouseWheel(1.f);
    frame();
    EXPECT_TRUE(VirtualInput::getButtonDown("Zoom In"));
    EXPECT_FALSE(VirtualInput::getButton("Zoom Out"));
}

TEST_F(Touch, ControlsOnHiddenWidgetsLetGo) {
    auto* go = widget("Shoot", {1100, 200}, {160, 160});
    go->addComponent<TouchButton>()->buttonName = "Fire";
    touch(0, In::Began, {1100, 200});
    frame();
    // No end of the touch is injected: the finger is still down when its widget disappears. The
    // button must be let go with a proper up edge, or it would stay held with nothing on screen to
    // release it.
    go->setActive(false);
    frame();
    EXPECT_FALSE(VirtualInput::getButton("Fire"));
    EXPECT_TRUE(VirtualInput::getButtonUp("Fire"));
}

TEST_F(Touch, BrokenBindingsAreRefusedWithWhereAndWhy) {
    // Each message opens with the path to the faulty entry or names the setting it lacks. An axis
    // used as a button needs a threshold, which is why the second case asks for "above" or
    // "below".
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"buttons": [{"name": "Fire", "from": [{"button": "Fire9"}]}]})",
         "/buttons/0/from/0/button: input.json has no button or axis named \"Fire9\""},
        {R"({"buttons": [{"name": "Fire", "from": [{"axis": "Xbox R Trigger"}]}]})",
         "needs \"above\" or \"below\""},
        {R"({"axes": [{"name": "Horizontal", "from": [{"axis": "Horizontal", "scal": 2}]}]})",
         "/axes/0/from/0/scal: unknown setting"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(VirtualInput::loadBindingsJson(c.json, "touch.json", error));
        // Only part of the message is matched, so the text around it is free to change.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A refused file must leave the bindings already loaded in place, or one bad edit would take
    // away every button.
    EXPECT_TRUE(VirtualInput::hasButton("Fire")) << "the shipped bindings stay";
}

}  // namespace

namespace {
using engine::automation::json;

TEST_F(Touch, DriverButtonGoesThroughTheVirtualButtons) {
    json r = engine::automation::handle({{"cmd", "button"}, {"name", "Fire"}, {"action", "press"}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    frame();
    expectButton("Fire", {true, true, false}, "press frame");
    frame();
    expectButton("Fire", {false, false, true}, "next frame");

    // A name only an on-screen control feeds becomes known once that control is on screen.
    json unknown = {{"cmd", "button"}, {"name", "Scope Mode"}, {"action", "down"}};
    // The same request is sent twice, so the only difference between the refusal and the success
    // is the widget added in between.
    r = engine::automation::handle(unknown);
    EXPECT_FALSE(r["ok"]);
    EXPECT_NE(r.value("error", "").find("no virtual button named \"Scope Mode\""), std::string::npos)
        << r.dump();
    widget("Scope", {100, 600}, {80, 80})->addComponent<TouchButton>()->buttonName = "Scope Mode";
    // No frame is stepped first: the name has to be known as soon as the button has it.
    r = engine::automation::handle(unknown);
    EXPECT_TRUE(r["ok"]) << r.dump();
    frame();
    EXPECT_TRUE(VirtualInput::getButton("Scope Mode"));
    // The name is known here, so the refusal is down to the action alone.
    r = engine::automation::handle({{"cmd", "button"}, {"name", "Fire"}, {"action", "hold"}});
    EXPECT_FALSE(r["ok"]);
}
}  // namespace
