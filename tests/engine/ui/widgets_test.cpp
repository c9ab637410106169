// Buttons, sliders and toggles driven through the pointer path, listeners bound in scene
// data, and the driver's text and tap.
#include <gmock/gmock.h>

#include "engine/automation/driver.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/data/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace uitest {

// Receives what scene-bound listeners send.
class UiListener : public engine::Behaviour {
public:
    // Sums the arguments rather than counting calls, so one press bound with arg 2 leaves 2 here.
    int clicks = 0;
    // Values are kept in order of arrival, so a test sees a missing, repeated or misplaced event
    // as well as a wrong value.
    std::vector<float> volumes;
    std::vector<bool> flags;
    void Add(int n) { clicks += n; }
    void SetVolume(float v) { volumes.push_back(v); }
    void SetFlag(bool b) { flags.push_back(b); }
    // The scene text in kMenu refers to these methods by the strings given here, so a rename must
    // be made in both places.
    static void describe(engine::Describe<UiListener>& d) {
        d.field("clicks", &UiListener::clicks)
            .method("Add", &UiListener::Add)
            .method("SetVolume", &UiListener::SetVolume)
            .method("SetFlag", &UiListener::SetFlag);
    }
};
ENGINE_REGISTER(UiListener)

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds on the clean world of UiTest, so each test starts without widgets left by another.
class Widgets : public UiTest {
protected:
    // A 200x100 button at (100,100) with a label child covering it.
    Button* makeButton(GameObject* parent, const std::string& name = "Play") {
        Image* img = image(parent, name, {100, 100}, {200, 100});
        auto* b = img->gameObject().addComponent<Button>();
        // Anchors from 0 to 1 with no extra size stretch the label over the whole button, so a
        // press anywhere on the button meets the label first.
        GameObject* label = widget(&img->gameObject(), "Label", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        label->addComponent<Text>()->text = name;
        return b;
    }
};

TEST_F(Widgets, ButtonClicksOnlyWhenPressAndReleaseLandOnIt) {
    GameObject* c = canvas();
    Button* b = makeButton(c);
    int clicks = 0;
    b->onClick.addListener([&] { clicks++; });

    tapAt({150, 150});  // on the label: the press reaches the button above it
    EXPECT_EQ(clicks, 1);

    // Press and release are sent apart here, so that the pressed state can be checked between
    // them.
    EventSystem::pointerDown(0, {150, 150});
    EXPECT_TRUE(b->isPressed());
    EventSystem::pointerUp(0, {900, 600});  // dragged off before release
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isPressed());

    b->interactable = false;
    tapAt({150, 150});
    EXPECT_EQ(clicks, 1);
    // The direct call reports the refusal through its result, where a tap is just ignored.
    EXPECT_FALSE(b->click());
    b->interactable = true;
    // The group sits on the canvas, an ancestor of the button, and blocks it although the button's
    // own flag is on again.
    c->addComponent<CanvasGroup>()->interactable = false;
    tapAt({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, TouchesFromInputClickAndMarkThePointerOverUi) {
    GameObject* c = canvas();
    Button* b = makeButton(c);
    int clicks = 0;
    b->onClick.addListener([&] { clicks++; });

    // Unlike tapAt, which calls the event system directly, an injected touch takes effect when the
    // world steps, so each phase needs its own frame.
    Input::injectTouch(3, Input::TouchPhase::Began, {150, 150});
    World::get().step(1);
    EXPECT_TRUE(EventSystem::pointerOverUi(3));
    Input::injectTouch(3, Input::TouchPhase::Ended, {150, 150});
    World::get().step(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::pointerOverUi(3));  // still this frame, for the game's look control
    World::get().step(1);
    EXPECT_FALSE(EventSystem::pointerOverUi(3));

    // A press on the 3D view is not over the UI.
    Input::injectTouch(4, Input::TouchPhase::Began, {900, 600});
    // The point (900,600) lies outside the button, which spans 100 to 300 across and 100 to 200
    // up, so finger 4 hits no widget.
    World::get().step(1);
    EXPECT_FALSE(EventSystem::pointerOverUi(4));
}

TEST_F(Widgets, ButtonStateTintsMultiplyTheGraphicColour) {
    GameObject* c = canvas();
    Button* b = makeButton(c);
    auto* img = b->getComponent<Image>();
    img->color = {1.f, 0.5f, 0.f, 1.f};
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1.f};
    EventSystem::pointerDown(0, {150, 150});
    // The product is taken per channel: 1 x 0.5, 0.5 x 0.5, 0 x 0.5, and alpha 1 x 1.
    EXPECT_EQ(img->drawColor(1.f), glm::vec4(0.5f, 0.25f, 0.f, 1.f));
    EventSystem::pointerUp(0, {150, 150});
    // No frame is stepped in this test, so the tint is brought up to date by hand after the state
    // changes.
    b->refreshTint();
    EXPECT_EQ(img->drawColor(1.f), glm::vec4(1.f, 0.5f, 0.f, 1.f));
    b->interactable = false;
    b->refreshTint();
    // The image's own alpha is 1, so the product leaves exactly the disabled colour's alpha.
    EXPECT_FLOAT_EQ(img->drawColor(1.f).a, b->disabledColor.a);
}

TEST_F(Widgets, SliderFollowsTheDragAndRoundsToWholeNumbers) {
    GameObject* c = canvas();
    // A 400-unit slider from x=100; its fill area is the whole slider.
    Image* bg = image(c, "Sensitivity", {100, 100}, {400, 40});
    auto* s = bg->gameObject().addComponent<Slider>();
    GameObject* area = widget(&bg->gameObject(), "Fill Area", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    GameObject* fill = widget(area, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    // The fill lies over the slider, so it is taken out of hit testing and presses go to the
    // widgets beneath it.
    fill->addComponent<Image>()->raycastTarget = false;
    s->fillRect = fill->getComponent<RectTransform>();
    s->minValue = 0.f;
    s->maxValue = 10.f;
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });

    EventSystem::pointerDown(0, {200, 120});  // a quarter along
    // The value is the share of the area times the range: (200 - 100) / 400 x 10 = 2.5.
    EXPECT_NEAR(s->value(), 2.5f, 1e-4);
    EventSystem::pointerMove(0, {400, 120});
    EXPECT_NEAR(s->value(), 7.5f, 1e-4);
    // The fill is sized through its anchor, which holds the share 0.75 and not the value 7.5.
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.75f, 1e-4);
    EventSystem::pointerMove(0, {900, 120});  // past the end: clamped
    // Unclamped, x=900 would give (900 - 100) / 400 x 10 = 20.
    EXPECT_FLOAT_EQ(s->value(), 10.f);
    EventSystem::pointerUp(0, {900, 120});

    s->wholeNumbers = true;
    EventSystem::pointerDown(0, {236, 120});  // 3.4 along
    EventSystem::pointerUp(0, {236, 120});
    // (236 - 100) / 400 x 10 = 3.4, which rounds to 3.
    EXPECT_FLOAT_EQ(s->value(), 3.f);
    s->setValue(3.2f);  // rounds to the same value: no event
    // The four events are 2.5, 7.5, 10 and 3; the releases and the repeated 3 add none.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen.back(), 3.f);
}

TEST_F(Widgets, TogglesFlipRaiseTheirValueAndKeepOneOnInAGroup) {
    GameObject* c = canvas();
    auto* group = c->addComponent<ToggleGroup>();
    auto makeToggle = [&](const char* name, float x, bool on) {
        Image* box = image(c, name, {x, 100}, {50, 50});
        auto* t = box->gameObject().addComponent<Toggle>();
        GameObject* check = widget(&box->gameObject(), "Checkmark", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        t->graphic = check->addComponent<Image>();
        // The starting state is set silently and before any listener is added, so the event lists
        // below hold only what the taps cause.
        t->setIsOnWithoutNotify(on);
        return t;
    };
    Toggle* easy = makeToggle("Easy", 100, true);
    Toggle* hard = makeToggle("Hard", 200, false);
    std::vector<bool> easyEvents, hardEvents;
    easy->onValueChanged.addListener([&](bool v) { easyEvents.push_back(v); });
    hard->onValueChanged.addListener([&](bool v) { hardEvents.push_back(v); });
    EXPECT_FLOAT_EQ(hard->graphic->shownAlpha, 0.f);

    // The toggles join the group when exactly one of them is on, the state the group is then
    // expected to keep.
    easy->group = group;
    hard->group = group;
    tapAt({110, 110});  // the one on stays on: the group does not allow none
    EXPECT_TRUE(easy->isOn());
    EXPECT_TRUE(easyEvents.empty());

    // One tap changes both toggles: the tapped one turns on and the group turns the other off,
    // each raising its own new value once.
    tapAt({210, 110});
    EXPECT_TRUE(hard->isOn());
    EXPECT_FALSE(easy->isOn());
    EXPECT_FLOAT_EQ(easy->graphic->shownAlpha, 0.f);
    EXPECT_FLOAT_EQ(hard->graphic->shownAlpha, 1.f);
    EXPECT_THAT(hardEvents, ElementsAre(true));
    EXPECT_THAT(easyEvents, ElementsAre(false));
    tapAt({210, 110});
    EXPECT_TRUE(hard->isOn());

    // Outside a group a toggle simply flips.
    hard->group = nullptr;
    tapAt({210, 110});
    EXPECT_FALSE(hard->isOn());
    // The list also shows that the earlier tap on the toggle already on raised nothing between
    // these two values.
    EXPECT_THAT(hardEvents, ElementsAre(true, false));
}

// Anchors and pivots at 0 make each position the widget's corner in pixels, which the tests' tap
// points rely on: Play spans 100 to 300 by 100 to 180, Volume 100 to 500 by 300 to 340, Music 600
// to 640 by 300 to 340. Cover comes last among the canvas's children and starts inactive, so it
// blocks nothing until a test turns it on.
const char* kMenu = R"({"name": "menu", "objects": [
  {"name": "Listener", "components": [{"type": "UiListener"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [200, 80]},
      {"type": "Image", "sprite": "ButtonSquare", "imageType": "Sliced"},
      {"type": "Button", "onClick": [{"target": "Listener", "component": "UiListener", "method": "Add", "arg": 2}]}],
     "children": [{"name": "Label", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Text", "text": "PLAY", "alignment": "MiddleCenter", "fontSize": 32}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 300], "sizeDelta": [400, 40]},
      {"type": "Image"},
      {"type": "Slider", "value": 0.5,
       "onValueChanged": [{"target": "Listener", "component": "UiListener", "method": "SetVolume", "dynamic": true}]}]},
    {"name": "Music", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [600, 300], "sizeDelta": [40, 40]},
      {"type": "Image"},
      {"type": "Toggle", "isOn": true,
       "onValueChanged": [{"target": "Listener", "component": "UiListener", "method": "SetFlag", "dynamic": true}]}]},
    {"name": "Cover", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0.5]}]}
  ]}]})";

// Loads kMenu for each test, so the bindings come from scene data and not from addListener calls.
class BoundWidgets : public Widgets {
protected:
    void SetUp() override {
        // This must come first: it resets the world, which would discard a scene loaded before it.
        Widgets::SetUp();
        auto prepared = prepareScene(json::parse(kMenu), "menu.json");
        adoptPrepared(*prepared, World::get().activeScene());
        // The listener can be found only once the prepared objects have been adopted into the
        // active scene.
        listener = GameObject::find("Listener")->getComponent<UiListener>();
    }
    // Hands the command to the driver's handler within the process and returns its reply, so no
    // connection is needed.
    static json run(json cmd) { return automation::handle(cmd); }
    // Points into the world, which owns the component; it is valid from SetUp until the world is
    // reset.
    UiListener* listener = nullptr;
};

TEST_F(BoundWidgets, SceneListenersCallRegisteredOperations) {
    // Values written by the scene file do not raise events.
    EXPECT_TRUE(listener->volumes.empty());
    // The file sets the slider to 0.5 and the toggle to on, so either list would hold an entry if
    // loading notified.
    EXPECT_TRUE(listener->flags.empty());

    tapAt({150, 140});
    // One tap gives 2 because the binding passes its fixed arg; the two dynamic bindings below
    // pass the event's own value instead.
    EXPECT_EQ(listener->clicks, 2);
    tapAt({400, 320});  // three quarters along the volume slider
    EXPECT_THAT(listener->volumes, ElementsAre(0.75f));
    tapAt({620, 320});
    // Music starts on, so the first tap sends false.
    EXPECT_THAT(listener->flags, ElementsAre(false));
    // Field writes after loading behave like the player's.
    run({{"cmd", "set"},
         {"path", "Canvas/Volume"},
         {"component", "Slider"},
         {"field", "value"},
         {"value", 0.25}});
    EXPECT_THAT(listener->volumes, ElementsAre(0.75f, 0.25f));
}

TEST_F(BoundWidgets, DriverReadsTextsAndTapsWidgets) {
    json r = run({{"cmd", "text"}, {"path", "Canvas/Play/Label"}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(r["value"], "PLAY");
    r = run({{"cmd", "text"}, {"path", "Canvas/Play"}});
    // Only the object at the path is asked for its text: Play itself has none, although its Label
    // child does.
    EXPECT_FALSE(r["ok"]);
    EXPECT_THAT(r["error"].get<std::string>(), HasSubstr("has no Text"));

    long frame = Time::frameCount();
    r = run({{"cmd", "tap"}, {"path", "Canvas/Play"}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(listener->clicks, 2);
    EXPECT_EQ(Time::frameCount(), frame + 2);  // the finger lands in one frame and lifts in the next
}

TEST_F(BoundWidgets, TapRefusesWidgetsAPlayerCouldNotPress) {
    // Expects the tap to fail and returns its message, or an empty string when there is none, so
    // the caller's match fails instead of throwing.
    auto tapError = [&](const char* path) {
        json r = run({{"cmd", "tap"}, {"path", path}});
        EXPECT_FALSE(r["ok"]) << path;
        return r.value("error", std::string());
    };
    GameObject* play = GameObject::findPath("Canvas/Play");
    play->getComponent<Button>()->interactable = false;
    EXPECT_THAT(tapError("Canvas/Play"), HasSubstr("not interactable"));
    // Each obstacle is removed before the next is set up, so that every message can come from one
    // cause only.
    play->getComponent<Button>()->interactable = true;

    GameObject::findPath("Canvas/Cover")->setActive(true);
    EXPECT_THAT(tapError("Canvas/Play"), HasSubstr("covered by Canvas/Cover"));
    // The label has no button of its own, yet a tap aimed at it is checked for cover in the same
    // way.
    EXPECT_THAT(tapError("Canvas/Play/Label"), HasSubstr("covered by Canvas/Cover"));
    GameObject::findPath("Canvas/Cover")->setActive(false);

    play->setActive(false);
    EXPECT_THAT(tapError("Canvas/Play"), HasSubstr("hidden"));
    play->setActive(true);
    // The object stays active here; a zero scale leaves it no area to press, and that alone counts
    // as hidden.
    play->transform().setLocalScale({0, 0, 1});  // closed by the panel tween
    EXPECT_THAT(tapError("Canvas/Play"), HasSubstr("hidden"));
    EXPECT_THAT(tapError("Canvas/Nowhere"), HasSubstr("no object at path"));
    // A refusal must also have no effect: none of the failed taps reached the listener.
    EXPECT_EQ(listener->clicks, 0);
}

}  // namespace
}  // namespace uitest
