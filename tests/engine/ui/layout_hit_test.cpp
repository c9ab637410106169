// Canvas scaling, rect transform layout through the parent chain, and which widget a press
// lands on.
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class Layout : public UiTest {};

TEST_F(Layout, CanvasScalesByBlendingWidthAndHeightInLogSpace) {
    struct Case {
        int w, h;
        float match, expected;
    } cases[] = {
        {1280, 720, 0.5f, 1.f},
        {2560, 1440, 0.5f, 2.f},
        {1920, 720, 0.5f, std::sqrt(1.5f)},
        {1280, 1440, 0.5f, std::sqrt(2.f)},
        {1920, 720, 0.f, 1.5f},
        {1920, 720, 1.f, 1.f},
    };
    for (auto& c : cases) {
        Screen::setSize(c.w, c.h);
        Canvas cv;
        cv.matchWidthOrHeight = c.match;
        EXPECT_NEAR(cv.scaleFactor(), c.expected, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_NEAR(cv.size().x * cv.scaleFactor(), float(c.w), 1e-2);
    }
}

TEST_F(Layout, NestedAnchorsPivotsAndScaleComposeDownTheChain) {
    Screen::setSize(2560, 1440);  // scale factor 2: canvas is still 1280x720 units
    GameObject* c = canvas();
    // A panel stretched over the canvas with a 100-unit margin.
    GameObject* panel = widget(c, "Panel", {0, 0}, {-200, -200}, {0, 0}, {1, 1}, {0.5f, 0.5f});
    // A close button in the panel's top-right corner, pivot at its own top-right.
    GameObject* close = widget(panel, "Close", {-10, -10}, {80, 40}, {1, 1}, {1, 1}, {1, 1});
    auto* rt = close->getComponent<RectTransform>();
    Rect r = rt->canvasRect();
    EXPECT_NEAR(r.max.x, 1170.f, 1e-3);
    EXPECT_NEAR(r.max.y, 610.f, 1e-3);
    EXPECT_NEAR(r.min.x, 1090.f, 1e-3);
    EXPECT_NEAR(r.min.y, 570.f, 1e-3);
    EXPECT_NEAR(rt->screenRect().max.x, 2340.f, 1e-2);  // pixels
    EXPECT_NEAR(rt->rect().min.x, -80.f, 1e-4);         // relative to its pivot

    // Scaling the panel (a pop-in tween) scales its children about the panel's pivot (centre).
    panel->transform().setLocalScale({0.5f, 0.5f, 1.f});
    r = rt->canvasRect();
    EXPECT_NEAR(r.max.x, 640.f + (1170.f - 640.f) * 0.5f, 1e-3);
    EXPECT_NEAR(r.width(), 40.f, 1e-3);

    // The tween moving the anchored position is seen at once.
    panel->getComponent<RectTransform>()->anchoredPosition = {100, 0};
    EXPECT_NEAR(rt->canvasRect().max.x, 740.f + (1170.f - 640.f) * 0.5f, 1e-3);
}

class HitTest : public UiTest {};

TEST_F(HitTest, TopmostIsTheLaterSiblingAndTheHigherSortOrder) {
    GameObject* high = canvas("Overlay", 5);
    GameObject* low = canvas("Hud", 0);  // created later but sorted below
    image(low, "Under", {0, 0}, {200, 200});
    image(low, "Over", {100, 100}, {200, 200});
    image(high, "Popup", {250, 250}, {100, 100});

    EXPECT_EQ(EventSystem::raycast({50, 50})->name(), "Under");
    EXPECT_EQ(EventSystem::raycast({150, 150})->name(), "Over");
    EXPECT_EQ(EventSystem::raycast({260, 260})->name(), "Popup");
    EXPECT_EQ(EventSystem::raycast({600, 600}), nullptr);
}

// The canvases drawn, in order, by the name of each canvas's object.
std::vector<std::string> canvasOrder() {
    std::vector<std::string> out;
    forEachWidget([&](const WidgetVisit& v) {
        if (v.object->getComponent<Canvas>()) out.push_back(v.object->name());
    });
    return out;
}

TEST_F(HitTest, CanvasesDrawBySortOrderThenHierarchyWhateverOrderTheyWereEnabled) {
    GameObject* a = canvas("A");
    GameObject* b = canvas("B");
    GameObject* holder = GameObject::create("Holder");
    GameObject* c = canvas("C");
    c->setParent(holder);
    GameObject* top = canvas("Top", 3);
    GameObject* nested = canvas("Nested");
    nested->setParent(b);  // drawn once, as part of B
    EXPECT_EQ(canvasOrder(), (std::vector<std::string>{"A", "B", "Nested", "C", "Top"}));

    // Re-enabling moves a canvas to the end of the enabled list, not of the drawing order.
    a->getComponent<Canvas>()->setEnabled(false);
    top->setActive(false);
    EXPECT_EQ(canvasOrder(), (std::vector<std::string>{"B", "Nested", "C"}));
    top->setActive(true);
    a->getComponent<Canvas>()->setEnabled(true);
    EXPECT_EQ(canvasOrder(), (std::vector<std::string>{"A", "B", "Nested", "C", "Top"}));

    // Hidden through a parent, destroyed, or surviving a scene load.
    holder->setActive(false);
    destroyImmediate(b);
    dontDestroyOnLoad(a);
    EXPECT_EQ(canvasOrder(), (std::vector<std::string>{"A", "Top"}));
    holder->setActive(true);
    EXPECT_EQ(canvasOrder(), (std::vector<std::string>{"C", "A", "Top"}));
}

TEST_F(HitTest, PressesPassThroughWhatDoesNotTakeThem) {
    GameObject* c = canvas();
    image(c, "Back", {0, 0}, {400, 400});
    GameObject* group = widget(c, "Group", {0, 0}, {400, 400});
    Image* front = image(group, "Front", {0, 0}, {400, 400});
    auto* cg = group->addComponent<CanvasGroup>();
    ASSERT_EQ(EventSystem::raycast({10, 10})->name(), "Front");

    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    } cases[] = {
        {"hidden parent", [&] { group->setActive(false); }, [&] { group->setActive(true); }},
        {"disabled graphic", [&] { front->setEnabled(false); }, [&] { front->setEnabled(true); }},
        {"raycast target off", [&] { front->raycastTarget = false; }, [&] { front->raycastTarget = true; }},
        {"zero alpha", [&] { front->color.a = 0.f; }, [&] { front->color.a = 1.f; }},
        {"zero scale",
         [&] {
             group->transform().setLocalScale({0, 0, 1});
         },
         [&] {
             group->transform().setLocalScale({1, 1, 1});
         }},
        {"group not blocking", [&] { cg->blocksRaycasts = false; }, [&] { cg->blocksRaycasts = true; }},
    };
    for (auto& k : cases) {
        k.apply();
        GameObject* hit = EventSystem::raycast({10, 10});
        ASSERT_NE(hit, nullptr) << k.what;
        EXPECT_EQ(hit->name(), "Back") << k.what;
        k.undo();
    }
}

TEST_F(HitTest, FadedGroupHidesItsBranchAndNestedGroupsMultiply) {
    GameObject* c = canvas();
    GameObject* outer = widget(c, "Outer", {0, 0}, {400, 400});
    GameObject* inner = widget(outer, "Inner", {0, 0}, {400, 400});
    image(inner, "Icon", {0, 0}, {100, 100});
    outer->addComponent<CanvasGroup>()->alpha = 0.5f;
    auto* g = inner->addComponent<CanvasGroup>();
    g->alpha = 0.5f;
    g->interactable = false;
    GroupState s = groupStateOf(*inner->child(0));
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.interactable);
    EXPECT_TRUE(s.blocksRaycasts);
    EXPECT_NE(EventSystem::raycast({10, 10}), nullptr);
    g->alpha = 0.f;  // a panel faded out takes no presses
    EXPECT_EQ(EventSystem::raycast({10, 10}), nullptr);
}

TEST_F(HitTest, RotationAndPivotApplyToHitTesting) {
    GameObject* c = canvas();
    // A 200x20 bar centred at (640, 360), turned a quarter: it now stands upright.
    GameObject* bar = widget(c, "Bar", {0, 0}, {200, 20}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
    bar->addComponent<Image>();
    EXPECT_NE(EventSystem::raycast({720, 360}), nullptr);
    bar->transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(EventSystem::raycast({720, 360}), nullptr);
    EXPECT_NE(EventSystem::raycast({640, 440}), nullptr);
}

}  // namespace
}  // namespace uitest
