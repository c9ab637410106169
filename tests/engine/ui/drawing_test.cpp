// The widget pass drawn offscreen and checked by its pixels.
#include "engine/ui/button.h"
#include "support/offscreen_display.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "gl_window.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// 640x360: the canvas is 1280x720 units at half a pixel each.
class Drawing : public UiTest {
protected:
    virtual bool es() const { return false; }
    // The base fixture goes first, then the window opens at 640x360. The virtual es() is asked
    // here, when the object is fully built, so a derived fixture's answer picks the kind of
    // context.
    void SetUp() override {
        UiTest::SetUp();
        std::string why;
        if (!gl_.open(640, 360, why, es())) LONGSHOT_SKIP_WITHOUT_GL(why);
    }
    // The graphics are released while gl_ still holds its context, since gl_ is destroyed only
    // with the fixture itself. The screen size is global and open() changed it, so it is set back
    // for the tests that follow.
    void TearDown() override {
        UiTest::TearDown();
        releaseGraphics();
        Screen::setSize(1280, 720);
    }
    // Each call starts from black and rebuilds the mesh from the widgets as they now stand, so a
    // test can change a widget and draw again to see the effect.
    std::vector<unsigned char> draw() {
        gl_.clear(0.f, 0.f, 0.f);
        UiMesh mesh = buildMesh();
        drawMesh(mesh);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl_.read();
    }
    // Four bytes a pixel, rows counted from the bottom: (150, 100) starts at byte (100 * 640 +
    // 150) * 4 = 256600. The point must lie inside the window.
    glm::ivec3 at(const std::vector<unsigned char>& px, int x, int y) {
        const unsigned char* p = &px[(size_t(y) * gl_.width() + x) * 4];
        return {p[0], p[1], p[2]};
    }
    GlWindow gl_;
};

// Three steps of 255 are allowed for rounding: half intensity is 127.5, which may be stored as 127
// or 128.
void expectNear(glm::ivec3 got, glm::ivec3 want, const char* what) {
    for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 3) << what << " channel " << i;
}

TEST_F(Drawing, PressedButtonShowsItsPressedTint) {
    GameObject* c = canvas();
    Image* img = image(c, "Fire", {100, 100}, {400, 200});  // pixels 50..250 x 50..150
    img->color = {0.2f, 0.8f, 0.4f, 1.f};
    auto* b = img->gameObject().addComponent<Button>();
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1.f};

    auto px = draw();
    expectNear(at(px, 150, 100), {51, 204, 102}, "normal");
    expectNear(at(px, 300, 100), {0, 0, 0}, "outside");

    EventSystem::pointerDown(0, {150, 100});  // screen pixels, inside the button
    px = draw();
    // The tint multiplies the image's colour: 0.2 * 0.5 * 255 = 25.5 for red, 102 for green, 51
    // for blue.
    expectNear(at(px, 150, 100), {26, 102, 51}, "pressed");
    EventSystem::pointerUp(0, {150, 100});
    px = draw();
    expectNear(at(px, 150, 100), {51, 204, 102}, "released");
}

TEST_F(Drawing, TextDrawsDarkGlyphsInsideItsRect) {
    GameObject* c = canvas();
    image(c, "Panel", {0, 0}, {1280, 720});                          // white background
    GameObject* label = widget(c, "Label", {200, 200}, {600, 200});  // pixels 100..400 x 100..200
    auto* t = label->addComponent<Text>();
    t->text = "LEVEL 12";
    t->fontSize = 80;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {0.f, 0.f, 0.f, 1.f};

    auto px = draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < 360; y++)
        for (int x = 0; x < 640; x++) {
            // Red alone tells black glyphs from the white panel. Pixels the panel failed to cover
            // would stay black and count as dark too, so a zero outside also proves the background
            // is whole.
            bool dark = at(px, x, y).r < 100;
            bool in = x >= 100 && x < 400 && y >= 100 && y < 200;
            (in ? inside : outside) += dark;
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // Centred: dark pixels on both sides of the middle.
    int left = 0, right = 0;
    for (int y = 100; y < 200; y++)
        for (int x = 100; x < 400; x++)
            if (at(px, x, y).r < 100) (x < 250 ? left : right)++;
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
}

TEST_F(Drawing, FilledImagesShowTheirShare) {
    GameObject* c = canvas();
    // A radial quarter from the top, clockwise: the top-right quadrant only.
    Image* ring = image(c, "Timer", {200, 200}, {400, 400});  // pixels 100..300 x 100..300
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillAmount = 0.25f;
    // A bar filled 30% from the right.
    Image* bar = image(c, "Reload", {800, 200}, {400, 100});  // pixels 400..600 x 100..150
    bar->type = ImageType::Filled;
    bar->fillOrigin = 1;
    // 30% of the bar's 200 pixels is 60, so it fills x from 540 to 600: the probe at 598 is inside
    // and the one at 530 just beyond.
    bar->fillAmount = 0.3f;

    auto px = draw();
    const glm::ivec3 white{255, 255, 255}, black{0, 0, 0};
    // Y grows upwards, so 250 is above the ring's centre at (200, 200). Each probe sits 50 pixels
    // off both axes, clear of the edges between quadrants.
    expectNear(at(px, 250, 250), white, "radial top right");
    expectNear(at(px, 150, 250), black, "radial top left");
    expectNear(at(px, 250, 150), black, "radial bottom right");
    expectNear(at(px, 150, 150), black, "radial bottom left");
    expectNear(at(px, 598, 125), white, "bar right end");
    expectNear(at(px, 530, 125), black, "bar beyond its share");
}

// The same shader source, compiled as GL ES 3.0 does on phones.
class DrawingEs : public Drawing {
protected:
    bool es() const override { return true; }
};

TEST_F(DrawingEs, WidgetsDrawWithTheEsShader) {
    GameObject* c = canvas();
    image(c, "Fire", {100, 100}, {400, 200})->color = {1.f, 0.5f, 0.f, 1.f};
    auto px = draw();
    expectNear(at(px, 150, 100), {255, 128, 0}, "es");
}

}  // namespace
}  // namespace uitest
