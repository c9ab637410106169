/*
 * Drives the input system from outside and checks what the game would read back. Input enters by
 * three routes: events pushed onto SDL's queue, direct inject calls, and JSON commands handed to
 * the automation driver. What they queue shows in the getters once frame() has stepped the world,
 * so a test queues, steps, then reads. Key, touch and mouse changes are reported per frame, so the
 * number of steps between two checks is part of what is tested. The fixture resets the world and
 * loads the project's own axis table first; some tests then replace that table with a small one.
 */
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "engine/automation/driver.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/input/sdl_events.h"

using namespace engine;
namespace In = engine::Input;

namespace {

// SDL's dummy video driver: events pushed into SDL's queue reach the input system through the
// same pump as in a windowed run.
class InputTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The driver variables have to be set before SDL_InitSubSystem,
    // because SDL picks its video driver during that call; set later, they would not stop it from
    // trying to open a real display.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // The size is set again for every test because one of them resizes the screen to 800 by 600,
    // while the pixel values expected elsewhere are worked out from 1280 by 720.
    void SetUp() override {
        log::setEcho(false);
        Screen::setSize(1280, 720);
        World::get().reset();
        std::string error;
        ASSERT_TRUE(In::loadSettings(LONGSHOT_SOURCE_DATA_DIR "/input.json", error)) << error;
    }
    static void frame() { World::get().step(1); }
    // Only the scancode is filled in and the keycode stays zero, so a key must be recognised by
    // its physical position for these tests to pass.
    static void pushKey(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // Coordinates are SDL's normalised ones, 0 to 1 with y growing downward, not pixels. The touch
    // device id is the same for every finger, so fingers differ only by their finger id.
    static void pushFinger(Uint32 type, SDL_FingerID f, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
};

struct KeyFrame {
    bool held, down, up;
};
// Checks all three readings together, since a wrong edge often shows in just one of them. The key
// name and moment go into the message because a failure is reported at these lines, not at the
// caller's.
void expectKey(const char* name, KeyFrame k, const char* when) {
    EXPECT_EQ(In::getKey(name), k.held) << name << " held, " << when;
    EXPECT_EQ(In::getKeyDown(name), k.down) << name << " down, " << when;
    EXPECT_EQ(In::getKeyUp(name), k.up) << name << " up, " << when;
}

// Down and up are edges that last one frame, while held is a level. On the release frame held is
// already false, so up and held are not true together here.
TEST_F(InputTest, SdlKeysByNameOverFrames) {
    pushKey(SDL_SCANCODE_W, true);
    frame();
    expectKey("w", {true, true, false}, "first frame");
    frame();
    expectKey("w", {true, false, false}, "second frame");
    pushKey(SDL_SCANCODE_W, false);
    frame();
    expectKey("w", {false, false, true}, "release frame");

    // The back key is Escape on a desktop, and a phone's back button is the same key.
    pushKey(SDL_SCANCODE_AC_BACK, true);
    pushKey(SDL_SCANCODE_LSHIFT, true);
    frame();
    EXPECT_TRUE(In::getKeyDown("back"));
    EXPECT_TRUE(In::getKeyDown("escape"));
    EXPECT_TRUE(In::getKey("left shift"));
}

// Both K events are waiting when the frame samples them. The press is reported first and the
// release is put off to the next frame, so the tap reads as held for one whole frame. X is queued
// behind that release and must still arrive in the first frame: a postponed release may not hold
// up other keys.
TEST_F(InputTest, APressAndReleaseInOneFrameIsNotLost) {
    pushKey(SDL_SCANCODE_K, true);
    pushKey(SDL_SCANCODE_K, false);
    pushKey(SDL_SCANCODE_X, true);
    frame();
    expectKey("k", {true, true, false}, "the frame of the tap");
    EXPECT_TRUE(In::getKeyDown("x"));
    frame();
    expectKey("k", {false, false, true}, "the frame after");
}

TEST_F(InputTest, InjectedKeysGoThroughTheSameSampling) {
    In::injectKey("N", true);
    EXPECT_FALSE(In::getKey("n")) << "applied at the next sampling, not at once";
    frame();
    EXPECT_TRUE(In::getKeyDown("n"));
    // Key names ignore case and aliases fold into one canonical name, which is why the key
    // injected as "N" above is read as "n".
    EXPECT_EQ(In::keyName("Back"), "escape");
    EXPECT_EQ(In::keyName("no such key"), "");
}

TEST_F(InputTest, TouchPhasesAndDeltasOverFrames) {
    In::injectTouch(3, In::TouchPhase::Began, {100, 100});
    frame();
    ASSERT_EQ(In::touchCount(), 1);
    EXPECT_EQ(In::getTouch(0).fingerId, 3);
    EXPECT_EQ(In::getTouch(0).phase, In::TouchPhase::Began);
    EXPECT_EQ(In::getTouch(0).deltaPosition, glm::vec2(0, 0));

    // The delta is measured from the previous frame's position: 110 - 100 = 10 and 95 - 100 = -5.
    // With nothing queued for the next frame, the touch stays listed as Stationary with a zero
    // delta.
    In::injectTouch(3, In::TouchPhase::Moved, {110, 95});
    frame();
    EXPECT_EQ(In::getTouch(0).phase, In::TouchPhase::Moved);
    EXPECT_EQ(In::getTouch(0).deltaPosition, glm::vec2(10, -5));

    frame();
    EXPECT_EQ(In::getTouch(0).phase, In::TouchPhase::Stationary);
    EXPECT_EQ(In::getTouch(0).deltaPosition, glm::vec2(0, 0));

    // Finger 4 begins before finger 3 ends in the queue, yet finger 3 keeps index 0 for its last
    // frame, with its final movement of 112 - 110 = 2. Once it is dropped, finger 4 slides from
    // index 1 to 0, so code that follows a touch over frames must go by fingerId and not by index.
    In::injectTouch(4, In::TouchPhase::Began, {500, 500});
    In::injectTouch(3, In::TouchPhase::Ended, {112, 95});
    frame();
    ASSERT_EQ(In::touchCount(), 2);
    EXPECT_EQ(In::getTouch(0).phase, In::TouchPhase::Ended);
    EXPECT_EQ(In::getTouch(0).deltaPosition, glm::vec2(2, 0));
    EXPECT_EQ(In::getTouch(1).fingerId, 4);
    frame();
    ASSERT_EQ(In::touchCount(), 1) << "an ended touch is gone the frame after";
    EXPECT_EQ(In::getTouch(0).fingerId, 4);
}

// On the 1280 by 720 screen, x is 0.25 * 1280 = 320 and y is flipped, (1 - 0.75) * 720 = 180.
// SDL's large finger ids are replaced by small ones, 0 and 1 here, in order of arrival. Moving x
// from 0.25 to 0.5 gives a delta of 320 pixels.
TEST_F(InputTest, SdlFingersAreScaledToPixelsFromTheBottomLeft) {
    pushFinger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    pushFinger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f);
    frame();
    ASSERT_EQ(In::touchCount(), 2);
    EXPECT_EQ(In::getTouch(0).position, glm::vec2(320, 180));
    EXPECT_EQ(In::getTouch(0).fingerId, 0);
    EXPECT_EQ(In::getTouch(1).fingerId, 1);
    pushFinger(SDL_FINGERMOTION, 9001, 0.5f, 0.75f);
    pushFinger(SDL_FINGERUP, 9002, 0.5f, 0.5f);
    frame();
    EXPECT_EQ(In::getTouch(0).deltaPosition, glm::vec2(320, 0));
    EXPECT_EQ(In::getTouch(1).phase, In::TouchPhase::Ended);
}

// One button press feeds both the mouse getters and the touch list. The touch follows the pointer
// (60 - 40 = 20), reads Ended on the release frame and is gone one frame later, like a real
// finger.
TEST_F(InputTest, LeftMouseIsFingerZeroOnADesktop) {
    In::injectMouseButton(0, true, {40, 50});
    frame();
    ASSERT_EQ(In::touchCount(), 1);
    EXPECT_EQ(In::getTouch(0).fingerId, 0);
    EXPECT_TRUE(In::getMouseButtonDown(0));
    In::injectMouseMove({60, 50});
    frame();
    EXPECT_EQ(In::getTouch(0).deltaPosition, glm::vec2(20, 0));
    EXPECT_EQ(In::mouseDelta(), glm::vec2(20, 0));
    In::injectMouseButton(0, false, {60, 50});
    frame();
    EXPECT_EQ(In::getTouch(0).phase, In::TouchPhase::Ended);
    EXPECT_TRUE(In::getMouseButtonUp(0));
    frame();
    EXPECT_EQ(In::touchCount(), 0);
}

TEST_F(InputTest, SdlMouseMotionAndWheel) {
    // The delta comes from SDL's own movement, which goes on when the cursor is locked.
    SDL_Event e{};
    // SDL counts y downward and the engine upward, so position 100 becomes 720 - 100 = 620 and a
    // relative -3 becomes +3. The loaded table turns one wheel step into 0.1 on the axis, while
    // mouseScroll gives the unscaled 1. Movement and scroll belong to one frame and fall back to
    // zero in the next.
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 100;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    SDL_PushEvent(&e);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 1;
    w.wheel.preciseY = 1.f;
    SDL_PushEvent(&w);
    frame();
    EXPECT_EQ(In::mouseDelta(), glm::vec2(5, 3)) << "y up";
    EXPECT_EQ(In::mousePosition(), glm::vec2(100, 620));
    EXPECT_EQ(In::mouseScroll(), 1.f);
    EXPECT_NEAR(In::getAxis("Mouse ScrollWheel"), 0.1f, 1e-6);
    frame();
    EXPECT_EQ(In::mouseDelta(), glm::vec2(0, 0));
    EXPECT_EQ(In::mouseScroll(), 0.f);
}

class PauseProbe : public Behaviour {
public:
    // Keeps the argument of each call in order, so a test can catch a repeated or missing call as
    // well as a wrong final state.
    std::vector<bool> calls;
    void onApplicationPause(bool p) override { calls.push_back(p); }
    static void describe(Describe<PauseProbe>&) {}
};
ENGINE_REGISTER(PauseProbe)

TEST_F(InputTest, WindowFocusPausesAndResizesTheScreen) {
    auto* probe = GameObject::create("Probe")->addComponent<PauseProbe>();
    frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL_PushEvent copies the event, so one struct can be changed and pushed again. All of these
    // reach the same frame: losing focus pauses, minimising adds no second call, and restoring
    // resumes, which leaves exactly true then false.
    for (auto ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
        e.window.event = Uint8(ev);
        SDL_PushEvent(&e);
    }
    // For this window event, data1 and data2 carry the new width and height.
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 800;
    e.window.data2 = 600;
    SDL_PushEvent(&e);
    frame();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}))
        << "minimising while unfocused does not pause twice";
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
}

TEST_F(InputTest, KeysReleaseWhenFocusIsLost) {
    pushKey(SDL_SCANCODE_D, true);
    frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    frame();
    frame();
    EXPECT_FALSE(In::getKey("d")) << "the release happened outside our window";
}

// Two rows share the name "Horizontal", so keys and stick feed the same axis, and either can drive
// it while the other rests. "Fire1" likewise answers to a mouse button or a gamepad button.
const char* kAxes = R"({"axes": [
  {"name": "Horizontal", "type": "keys", "positive": "d", "negative": "a", "gravity": 3, "sensitivity": 3, "snap": true},
  {"name": "Horizontal", "type": "gamepad", "axis": "leftx", "dead": 0.2},
  {"name": "Fire1", "positive": "mouse 0", "altPositive": "gamepad rightshoulder"},
  {"name": "Mouse X", "type": "mouse", "axis": "x", "sensitivity": 0.1}
]})";

TEST_F(InputTest, KeyAxesMoveWithSensitivityGravityAndSnap) {
    std::string error;
    ASSERT_TRUE(In::loadSettingsJson(kAxes, "axes.json", error)) << error;
    In::injectKey("d", true);
    World::get().step(6, 0.02);                           // 0.1 s after the first sample
    EXPECT_NEAR(In::getAxis("Horizontal"), 0.36f, 1e-4);  // 3/s over six frames of 0.02
    EXPECT_EQ(In::getAxisRaw("Horizontal"), 1.f);
    // Each frame adds 3 * 0.02 = 0.06, so twenty more would take 0.36 to 1.56; the value is
    // limited to 1. The raw reading skips this ramp and was 1 from the start.
    World::get().step(20, 0.02);
    EXPECT_EQ(In::getAxis("Horizontal"), 1.f) << "held at the top";

    // Snap: reversing jumps through zero instead of gliding back.
    In::injectKey("d", false);
    In::injectKey("a", true);
    // With snap the value drops from 1 to 0 and then moves one frame's worth toward the new key,
    // giving -0.06. Without it, one frame of gliding would still leave it near 1.
    World::get().step(1, 0.02);
    EXPECT_NEAR(In::getAxis("Horizontal"), -0.06f, 1e-4);

    In::injectKey("a", false);
    World::get().step(1, 0.02);
    EXPECT_NEAR(In::getAxis("Horizontal"), 0.f, 1e-4) << "gravity pulls the rest back";
    EXPECT_EQ(In::getAxisRaw("Horizontal"), 0.f);
}

TEST_F(InputTest, GamepadAxesAndButtonsGoThroughTheMapping) {
    std::string error;
    ASSERT_TRUE(In::loadSettingsJson(kAxes, "axes.json", error)) << error;
    // Travel beyond the dead zone is rescaled to the full range: (0.6 - 0.2) / (1 - 0.2) = 0.5. A
    // stick exactly at 0.2 still counts as dead, and the sign survives. Each value is reached in a
    // single frame, so stick rows are not ramped as key rows are.
    struct Case {
        float stick, expected;
    } cases[] = {{0.1f, 0.f}, {0.2f, 0.f}, {0.6f, 0.5f}, {-1.f, -1.f}};
    for (auto c : cases) {
        In::injectGamepadAxis("leftx", c.stick);
        frame();
        EXPECT_NEAR(In::getAxis("Horizontal"), c.expected, 1e-5) << "stick at " << c.stick;
    }
    In::injectGamepadAxis("leftx", 0.f);
    In::injectGamepadButton("rightshoulder", true);
    frame();
    EXPECT_TRUE(In::getButtonDown("Fire1"));
    EXPECT_TRUE(In::getButton("Fire1"));
    EXPECT_EQ(In::getAxis("Horizontal"), 0.f);

    // The first move only puts the pointer at a known place, so the second yields exactly 30
    // pixels, and 30 * 0.1 = 3. Mouse axes are thus not limited to 1.
    In::injectMouseMove({100, 0});
    frame();
    In::injectMouseMove({130, 0});
    frame();
    EXPECT_NEAR(In::getAxis("Mouse X"), 3.f, 1e-5);
}

TEST_F(InputTest, RealGamepadThroughSdl) {
    // A virtual joystick is a real SDL game controller as far as our code can tell.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    if (!SDL_IsGameController(index)) GTEST_SKIP() << "this SDL build has no mapping for virtual pads";
    // This step lets the engine see the new device and open it. SDL_JoystickFromInstanceID finds
    // only joysticks that are already open, so the lookup below would return null without it.
    frame();
    ASSERT_EQ(In::gamepadCount(), 1);
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(j);
    // 32767 is the top of SDL's signed 16-bit axis range and should read as 1. The D-pad is a set
    // of buttons to SDL, yet the table presents it as an axis, with left as -1.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    frame();
    frame();
    EXPECT_NEAR(In::getAxisRaw("Xbox R Trigger"), 1.f, 1e-3);
    EXPECT_EQ(In::getAxis("Xbox Dpad X"), -1.f);
    EXPECT_TRUE(In::getButton("Jump"));
    // No release is sent for the trigger or the button before the pad goes away, so the input
    // system itself has to return them to rest.
    SDL_JoystickDetachVirtual(index);
    frame();
    frame();
    EXPECT_EQ(In::gamepadCount(), 0);
    EXPECT_FALSE(In::getButton("Jump")) << "an unplugged pad lets go of its buttons";
    EXPECT_EQ(In::getAxisRaw("Xbox R Trigger"), 0.f);
}

// Two frames pass before the check to show that the override is a lasting value, not a one-frame
// pulse. It is visible in both the smoothed and the raw reading.
TEST_F(InputTest, AxisOverrideHoldsUntilSetAgain) {
    In::setAxisOverride("Xbox Dpad X", 1.f);
    frame();
    frame();
    EXPECT_EQ(In::getAxis("Xbox Dpad X"), 1.f);
    EXPECT_EQ(In::getAxisRaw("Xbox Dpad X"), 1.f);
    In::setAxisOverride("Xbox Dpad X", 0.f);
    frame();
    EXPECT_EQ(In::getAxis("Xbox Dpad X"), 0.f);
}

TEST_F(InputTest, TheShippedTableNamesEveryButtonAndAxisTheGameReads) {
    for (const char* n : {"Horizontal",
                          "Vertical",
                          "Mouse X",
                          "Mouse Y",
                          "Mouse ScrollWheel",
                          "Fire1",
                          "Fire2",
                          "Fire3",
                          "Jump",
                          "Submit",
                          "Cancel",
                          "Xbox R Trigger",
                          "Xbox L Trigger",
                          "Xbox Dpad X",
                          "Xbox Dpad Y",
                          "Fire Mode",
                          "Prone",
                          "Lean Left",
                          "Lean Right",
                          "Melee Attack",
                          "Toggle Flashlight",
                          "Holster Weapon",
                          "Drop Weapon",
                          "Bullet Time",
                          "Toggle Deadzone Aiming",
                          "Help",
                          "Main Menu",
                          "Pause",
                          "Select Next Grenade",
                          "Select Weapon 0",
                          "Select Weapon 5",
                          "Select Weapon 9"})
        EXPECT_TRUE(In::hasAxis(n)) << n;
    // The developer keys of the menus stay free of game actions.
    for (const char* key : {"x", "k", "n", "escape"}) {
        // Clears the key held from the previous round, so that a button found active can be blamed
        // on the current key alone. "Cancel" is exempt for all four keys, not just escape.
        In::reset();
        In::injectKey(key, true);
        frame();
        for (auto& name : In::axisNames())
            if (name != "Cancel") {
                EXPECT_FALSE(In::getButton(name)) << key << " drives " << name;
            }
    }
}

TEST_F(InputTest, ABrokenTableIsRefusedWithWhereAndWhy) {
    // The expected text is only part of the message: the JSON path to the faulty entry and, in
    // most cases, the reason. The loop also requires the message to start with the source name
    // passed to the loader.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"{\"axes\": [{\"name\": \"Fire1\", \"positive\": \"mouse 7\"}]}",
         "/axes/0/positive: no key or button named \"mouse 7\""},
        {"{\"axes\": [{\"name\": \"A\", \"positive\": \"a\", \"gravty\": 3}]}",
         "/axes/0/gravty: unknown setting"},
        {"{\"axes\": [{\"name\": \"A\", \"type\": \"gamepad\", \"axis\": \"leftz\"}]}",
         "/axes/0/axis: no gamepad axis"},
        {"{\"axes\": [{\"positive\": \"a\"}]}", "/axes/0/name"},
        {"{\"axes\": [", "not valid JSON"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(In::loadSettingsJson(c.json, "input.json", error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("input.json: ", 0), 0u) << error;
    }
    // Refers to the table loaded in SetUp: a failed load must leave the axes already in use as
    // they were.
    EXPECT_TRUE(In::hasAxis("Fire1")) << "the old table stays";
}

}  // namespace

namespace {
using automation::json;

// Calls the command handler directly in the test's process. A braced list of pairs whose first
// items are strings becomes a JSON object, which is what lets the calls below read like commands.
json run(json c) {
    return automation::handle(c);
}

// A reply of ok means the command was accepted, not that its effect is visible yet: the frame
// count has not moved, and the key and touch are read only after frame(). Touch positions are
// given in engine pixels, so 30, 40 comes back unscaled.
TEST_F(InputTest, DriverCommandsQueueInputWithoutMovingTime) {
    long frameBefore = Time::frameCount();
    EXPECT_TRUE(run({{"cmd", "key"}, {"key", "x"}, {"action", "press"}})["ok"]);
    EXPECT_TRUE(run({{"cmd", "touch"}, {"id", 1}, {"phase", "began"}, {"x", 30}, {"y", 40}})["ok"]);
    EXPECT_TRUE(run({{"cmd", "axis"}, {"name", "Xbox R Trigger"}, {"value", 0.5}})["ok"]);
    EXPECT_EQ(Time::frameCount(), frameBefore);
    frame();
    EXPECT_TRUE(In::getKeyDown("x"));
    ASSERT_EQ(In::touchCount(), 1);
    EXPECT_EQ(In::getTouch(0).position, glm::vec2(30, 40));
    EXPECT_EQ(In::getAxisRaw("Xbox R Trigger"), 0.5f);
    frame();
    EXPECT_TRUE(In::getKeyUp("x")) << "press is down one frame and up the next";
    frame();
    EXPECT_EQ(In::getAxisRaw("Xbox R Trigger"), 0.5f) << "the axis holds";

    // Each command has one mistake, so the error can be tied to it. Reading the reply with an
    // empty default makes a missing error text fail the check rather than throw.
    struct Bad {
        json command;
        const char* error;
    } bad[] = {
        {{{"cmd", "key"}, {"key", "hyper"}}, "no key named \"hyper\""},
        {{{"cmd", "key"}, {"key", "x"}, {"action", "tap"}}, "action must be"},
        {{{"cmd", "touch"}, {"id", 1}, {"phase", "lifted"}, {"x", 0}, {"y", 0}}, "phase must be"},
        {{{"cmd", "touch"}, {"id", 1}, {"phase", "moved"}, {"x", 0}}, "missing field \"y\""},
        {{{"cmd", "axis"}, {"name", "Warp"}, {"value", 1}}, "no input axis named \"Warp\""},
        {{{"cmd", "app"}, {"state", "sleep"}}, "state must be"},
    };
    for (auto& b : bad) {
        json r = run(b.command);
        EXPECT_FALSE(r["ok"]) << b.command.dump();
        EXPECT_NE(r.value("error", "").find(b.error), std::string::npos) << r.dump();
    }
}

// No frame runs between the commands and the check, so pause and resume reach components at once,
// unlike the queued key and touch commands.
TEST_F(InputTest, DriverAppCommandPausesAndResumes) {
    auto* probe = GameObject::create("Probe")->addComponent<PauseProbe>();
    frame();
    EXPECT_TRUE(run({{"cmd", "app"}, {"state", "pause"}})["ok"]);
    EXPECT_TRUE(run({{"cmd", "app"}, {"state", "resume"}})["ok"]);
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}
}  // namespace

namespace {
// Closing the window only raises a request: the step that handles the event returns normally, and
// the flag is there to be read afterwards.
TEST_F(InputTest, ClosingTheWindowAsksTheGameToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(engine::quitRequested());
}
}  // namespace
