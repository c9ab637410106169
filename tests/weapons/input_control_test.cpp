// The player's input mapping: movement buttons and joystick, the dead zone, the look pad's
// finger tracking, the gamepad triggers and direction pad, and the button table.
#include "weapons/input_control.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "platform/fps/first_person_player.h"
#include "platform/touch/joystick.h"
#include "platform/touch/virtual_input.h"

namespace {

using game::InputControl;
using platform::touch::VirtualInput;
namespace Input = engine::Input;
using Phase = engine::Input::TouchPhase;

// Its address is what setAxis receives, not the zero; each virtual axis set in these tests shares
// this one pointer.
const int kFeed = 0;  // the tests' own feed of virtual axes

// Runs the mapping component in a small world. Apart from the direct applyDeadzone calls, a test
// sets its input, calls step() and then reads the public fields of `ic`, which are refreshed as
// the world steps.
class InputMapping : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        // Keys, touches, axis overrides and virtual controls are reached through static calls, so
        // what one test leaves held could reach the next. They are cleared here and again in
        // TearDown, which keeps the tests independent of their order.
        Input::reset();
        Input::clearAxisOverrides();
        VirtualInput::reset();
        auto* player = engine::GameObject::create("Player");
        fp = player->addComponent<platform::fps::FirstPersonPlayer>();
        fp->setEnabled(false);  // only the mapping is under test: nobody walks
        auto* stick = engine::GameObject::create("Joystick");
        joystick = stick->addComponent<platform::touch::Joystick>();
        ic = player->addComponent<InputControl>();
        // Assigned before the first step, so the mapping has its joystick from its first frame on.
        ic->leftJoystick = joystick;
        // One idle frame runs before the test body, so a button put down there is a change from
        // released to held.
        step();
    }
    void TearDown() override {
        Input::clearAxisOverrides();
        VirtualInput::reset();
        Input::reset();
        engine::World::get().reset();
    }
    // The default is a sixtieth of a second; the look tests pass 0.02 instead, because their
    // expected lookX and lookY hold for that frame length.
    static void step(int frames = 1, double dt = 1.0 / 60.0) { engine::World::get().step(frames, dt); }
    // Writes the two movement axes by name, past the Joystick component, so a test can give an
    // exact deflection without dragging a finger.
    static void stick(float x, float y) {
        VirtualInput::setAxis("Horizontal", &kFeed, x);
        VirtualInput::setAxis("Vertical", &kFeed, y);
    }

    // These three are borrowed pointers to components of the world's objects. They must not be
    // used after the world reset in TearDown.
    platform::fps::FirstPersonPlayer* fp = nullptr;
    platform::touch::Joystick* joystick = nullptr;
    InputControl* ic = nullptr;
};

// Each button adds 1 or -1 to its axis, so an opposite pair gives 0 and a third button still
// counts. The button sums are checked alone first, then together with the joystick axes.
TEST_F(InputMapping, MovementButtonsCancelInPairsAndAddToTheJoystick) {
    struct Case {
        std::vector<const char*> held;
        float x, y;
    };
    // With Forward, Back and Right held, y is 1 - 1 = 0 and x is 1. The last row holds nothing and
    // expects zeros, so the value of an earlier frame must not linger.
    for (const Case& c : {Case{{"Left"}, -1, 0}, Case{{"Right"}, 1, 0}, Case{{"Left", "Right"}, 0, 0},
                          Case{{"Forward"}, 0, 1}, Case{{"Back"}, 0, -1},
                          Case{{"Forward", "Back", "Right"}, 1, 0}, Case{{}, 0, 0}}) {
        // The rows share one player, so all four buttons are let go before the row's own are held.
        // No frame runs in between: the mapping goes straight from one combination to the next.
        for (const char* b : {"Left", "Right", "Forward", "Back"}) VirtualInput::holdButton(b, false);
        for (const char* b : c.held) VirtualInput::holdButton(b, true);
        step();
        EXPECT_EQ(ic->moveXButton, c.x) << c.held.size() << " held";
        EXPECT_EQ(ic->moveYButton, c.y) << c.held.size() << " held";
    }
    // Button and axis each give 1 forward and the expected sum is 2, so moveY is not limited to
    // the range -1 to 1. Code that reads it has to allow for that.
    VirtualInput::holdButton("Forward", true);
    stick(0.f, 1.f);
    step();
    EXPECT_FLOAT_EQ(ic->moveY, 2.f);
    EXPECT_FLOAT_EQ(ic->moveX, 0.f);
    EXPECT_TRUE(ic->forwardHold);
}

// The dead zone works on the length of the vector and keeps its direction. Lengths up to the limit
// give zero and the rest is stretched so that full deflection stays 1.
TEST_F(InputMapping, DeadZoneCutsSmallDeflectionsAndStretchesTheRest) {
    struct Case {
        glm::vec2 in, out;
    };
    // For 0.5 with a dead zone of 0.25 the result is (0.5 - 0.25) / (1 - 0.25) = 1/3. A length of
    // exactly 0.25 still counts as inside, and (0.6, 0.8) has length 1 and comes back unchanged.
    for (const Case& c :
         {Case{{0.2f, 0.f}, {0.f, 0.f}}, Case{{0.25f, 0.f}, {0.f, 0.f}}, Case{{0.6f, 0.8f}, {0.6f, 0.8f}},
          Case{{0.f, -1.f}, {0.f, -1.f}}, Case{{0.5f, 0.f}, {1.f / 3.f, 0.f}}}) {
        glm::vec2 got = InputControl::applyDeadzone(c.in, 0.25f);
        EXPECT_NEAR(got.x, c.out.x, 1e-5) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(got.y, c.out.y, 1e-5) << c.in.x << "," << c.in.y;
    }
    // With a dead zone of 1 that same formula would divide zero by zero at full deflection. The
    // result must be the full deflection, not NaN.
    EXPECT_EQ(InputControl::applyDeadzone({1.f, 0.f}, 1.f), glm::vec2(1.f, 0.f))
        << "a full dead zone stays finite";

    // The same rule seen through a whole frame: the movement stick is cut to exactly zero while
    // the look stick, at length 1, passes in full. Each stick is measured by its own length.
    stick(0.12f, 0.16f);  // length 0.2
    VirtualInput::setAxis("Joystick Look X", &kFeed, 0.6f);
    VirtualInput::setAxis("Joystick Look Y", &kFeed, 0.8f);
    step();
    EXPECT_EQ(ic->moveInput, glm::vec2(0.f));
    EXPECT_NEAR(ic->lookInput.x, 0.6f, 1e-5);
    EXPECT_NEAR(ic->lookInput.y, 0.8f, 1e-5);
}

// The limit is strict: 0.1 counts as released and 0.11 as held. The middle rows move one trigger
// at a time, so a swap of fire and zoom would show.
TEST_F(InputMapping, TriggersFireAndZoomOnlyAboveATenth) {
    struct Case {
        float right, left;
        bool fire, zoom;
    };
    for (const Case& c : {Case{0.1f, 0.1f, false, false}, Case{0.11f, 0.f, true, false},
                          Case{0.f, 0.11f, false, true}, Case{1.f, 1.f, true, true}}) {
        Input::setAxisOverride("Xbox R Trigger", c.right);
        Input::setAxisOverride("Xbox L Trigger", c.left);
        step();
        EXPECT_EQ(ic->fireHold, c.fire) << "right trigger " << c.right;
        EXPECT_EQ(ic->zoomHold, c.zoom) << "left trigger " << c.left;
    }
    // The right trigger goes back to zero first, so that only the on-screen button can account for
    // fireHold.
    Input::setAxisOverride("Xbox R Trigger", 0.f);
    VirtualInput::holdButton("Fire", true);
    step();
    EXPECT_TRUE(ic->fireHold) << "the on-screen fire button holds too";
}

// The pad is an axis, so presses have to be worked out from how its value changes between frames.
// Hold follows the current value, while press is true on the frame a direction is first reached.
TEST_F(InputMapping, DirectionPadReportsOnePressPerPush) {
    struct Frame {
        float x;
        bool leftHold, rightHold, leftPress, rightPress;
    };
    // One continuous run, not separate cases: each expected press depends on the frames before it.
    // Going from 1 to -1 without passing 0 still gives a left press, and so does the way back for
    // the right. Each direction is held for a second frame before it is reversed, which has
    // already cleared its press.
    const std::vector<Frame> frames = {
        {1, false, true, false, true},   {1, false, true, false, false},  {1, false, true, false, false},
        {-1, true, false, true, false},  {-1, true, false, false, false}, {1, false, true, false, true},
        {0, false, false, false, false}, {1, false, true, false, true},
    };
    for (size_t i = 0; i < frames.size(); i++) {
        const Frame& f = frames[i];
        Input::setAxisOverride("Xbox Dpad X", f.x);
        step();
        SCOPED_TRACE(::testing::Message() << "frame " << i << ", pad x " << f.x);
        EXPECT_EQ(ic->xboxDpadLeftHold, f.leftHold);
        EXPECT_EQ(ic->xboxDpadRightHold, f.rightHold);
        EXPECT_EQ(ic->xboxDpadLeftPress, f.leftPress);
        EXPECT_EQ(ic->xboxDpadRightPress, f.rightPress);
    }
    // A press of one direction is only cleared by letting go, not by pushing the other way.
    Input::setAxisOverride("Xbox Dpad Y", 1);
    // Only one frame is spent pushing up before the reversal, so the up press has not been cleared
    // yet. That is what leaves it true beside the down press below.
    step();
    EXPECT_TRUE(ic->xboxDpadUpPress);
    Input::setAxisOverride("Xbox Dpad Y", -1);
    step();
    EXPECT_TRUE(ic->xboxDpadDownPress);
    EXPECT_TRUE(ic->xboxDpadUpPress) << "stays as last written";
    EXPECT_FALSE(ic->xboxDpadUpHold);
}

TEST_F(InputMapping, LookPadFollowsTheFingerThatLandedOnIt) {
    // The two sensitivities differ so that mixed-up axes would show: 10 pixels * 1 = 10 across and
    // 3 pixels * 2 = 6 up.
    ic->sensitivityX = 1.f;
    ic->sensitivityY = 2.f;
    VirtualInput::holdButton("RightTouchPad", true);
    Input::injectTouch(4, Phase::Began, {900, 300});
    // The landing frame only records where the finger is. Its position of 900 must not be taken as
    // a movement, so the look is still 0.
    step(1, 0.02);
    EXPECT_EQ(ic->MouseX(), 0.f);
    Input::injectTouch(4, Phase::Moved, {910, 303});
    step(1, 0.02);
    EXPECT_FLOAT_EQ(ic->MouseX(), 10.f);
    EXPECT_FLOAT_EQ(ic->MouseY(), 6.f);
    EXPECT_NEAR(ic->lookX, 10.f, 1e-4) << "10 pixels at 0.02 s";
    EXPECT_NEAR(ic->lookY, 6.f, 1e-4);

    // A second finger elsewhere does not take the look over.
    Input::injectTouch(5, Phase::Began, {600, 300});
    // The movement is counted from the previous frame, 912 - 910 = 2, not from the landing point,
    // which would give 12. Finger 5 lands in the same frame, and following it instead would not
    // give 2.
    Input::injectTouch(4, Phase::Moved, {912, 303});
    step(1, 0.02);
    EXPECT_FLOAT_EQ(ic->MouseX(), 2.f);

    // Letting go of the pad's button ends the look at once, even though neither finger has been
    // lifted.
    VirtualInput::holdButton("RightTouchPad", false);
    step(1, 0.02);
    EXPECT_EQ(ic->MouseX(), 0.f);
    EXPECT_EQ(ic->lookX, 0.f);
}

TEST_F(InputMapping, AMissingTrackedFingerKeepsTheLastLook) {
    // Finger 1 is already down when the pad's button comes on: no finger begins, so the
    // tracked id stays 0, which is not on the screen.
    Input::injectTouch(1, Phase::Began, {900, 300});
    // This frame passes while the pad's button is still up, so the finger's Began phase is over
    // before the pad could pick it up.
    step();
    // Values that no finger here would produce: if finger 1 were followed, its 50 pixel move would
    // replace the 7.
    ic->setMouseX(7.f);
    ic->setMouseY(-3.f);
    VirtualInput::holdButton("RightTouchPad", true);
    Input::injectTouch(1, Phase::Moved, {950, 300});
    // Three frames, so that a value which fades or is cleared after the first one would be
    // noticed.
    step(3, 0.02);
    EXPECT_FLOAT_EQ(ic->MouseX(), 7.f);
    EXPECT_FLOAT_EQ(ic->MouseY(), -3.f);
    EXPECT_NEAR(ic->lookX, 7.f, 1e-4);
    VirtualInput::holdButton("RightTouchPad", false);
    step();
    EXPECT_EQ(ic->MouseX(), 0.f);

    // The counterpart with the pad's button up: a look value set from outside lasts only until the
    // next frame clears it.
    ic->setMouseX(5.f);
    step();
    EXPECT_EQ(ic->MouseX(), 0.f) << "nothing tracked, no look";
}

// While the player is restarting, the mapping forces fireHold off and leaves crouchHold as it was,
// even though the Crouch button has been let go.
TEST_F(InputMapping, ARestartOnlyLetsGoOfFire) {
    VirtualInput::holdButton("Fire", true);
    VirtualInput::holdButton("Crouch", true);
    step();
    ASSERT_TRUE(ic->fireHold);
    fp->restarting = true;
    VirtualInput::holdButton("Crouch", false);
    step();
    EXPECT_FALSE(ic->fireHold);
    EXPECT_TRUE(ic->crouchHold) << "everything else keeps its value";
    fp->restarting = false;
    // Normal reading resumes. Fire was held all along, so it comes back without a new press, and
    // the missed release of Crouch takes effect now.
    step();
    EXPECT_TRUE(ic->fireHold);
    EXPECT_FALSE(ic->crouchHold);
}

// Runs each row through four frames: down, still down, let go, still up. Press is true only in the
// first, Hold in the first two and Release only in the third.
TEST_F(InputMapping, ButtonTableReadsEachSourceAsItsKind) {
    enum Kind { Press, Hold, Release };
    struct Row {
        // A pointer to member lets one loop read a different flag of the component for each row.
        bool InputControl::*field;
        const char* name;  // a virtual button, or the key of the engine's named button
        bool engine;
        Kind kind;
    };
    // A button may fill several rows, as "Use" does with its hold, press and release flags. A new
    // flag in the mapping needs its own row here to be covered.
    const std::vector<Row> rows = {
        {&InputControl::firePress, "Fire", false, Press},
        {&InputControl::zoomPress, "Zoom", false, Press},
        {&InputControl::reloadPress, "Reload", false, Press},
        {&InputControl::jumpHold, "Jump", false, Hold},
        {&InputControl::jumpPress, "Jump", false, Press},
        {&InputControl::crouchHold, "Crouch", false, Hold},
        {&InputControl::sprintHold, "Sprint", false, Hold},
        {&InputControl::useHold, "Use", false, Hold},
        {&InputControl::usePress, "Use", false, Press},
        {&InputControl::usePressUp, "Use", false, Release},
        {&InputControl::toggleCameraHold, "Toggle Camera", false, Hold},
        {&InputControl::toggleCameraDown, "Toggle Camera", false, Press},
        {&InputControl::grenadeHold, "Throw Grenade", false, Hold},
        {&InputControl::selectNextPress, "Select Next Weapon", false, Press},
        {&InputControl::selectPrevPress, "Select Previous Weapon", false, Press},
        {&InputControl::fireModePress, "b", true, Press},     // "Fire Mode"
        {&InputControl::proneHold, "left ctrl", true, Hold},  // "Prone"
        {&InputControl::leanLeftHold, "z", true, Hold},       // "Lean Left"
        {&InputControl::leanRightHold, "v", true, Hold},      // "Lean Right"
        {&InputControl::meleePress, "g", true, Press},        // "Melee Attack"
        {&InputControl::bulletTimePress, "t", true, Press},   // "Bullet Time"
        {&InputControl::pausePress, "p", true, Press},        // "Pause"
        {&InputControl::selectGrenPress, "u", true, Press},   // "Select Next Grenade"
        {&InputControl::selectWeap1Press, "1", true, Press},  // "Select Weapon 1"
        {&InputControl::selectWeap9Press, "9", true, Press},  // "Select Weapon 9"
        {&InputControl::selectWeap0Press, "0", true, Press},  // "Select Weapon 0"
    };
    // Engine rows go in as raw keys, so they also check which key the named button is bound to;
    // the others are held by their virtual name.
    auto set = [](const Row& r, bool down) {
        if (r.engine)
            Input::injectKey(r.name, down);
        else
            VirtualInput::holdButton(r.name, down);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        set(r, true);
        step();
        EXPECT_EQ(ic->*r.field, r.kind != Release) << "first frame down";
        step();
        EXPECT_EQ(ic->*r.field, r.kind == Hold) << "second frame down";
        set(r, false);
        step();
        EXPECT_EQ(ic->*r.field, r.kind == Release) << "frame of release";
        // The fourth frame shows that a Release flag lasts one frame, and it leaves the button
        // idle for the next row, which may use the same one.
        step();
        EXPECT_FALSE(ic->*r.field) << "after release";
    }
}

}  // namespace
