// The generated sprite set and sprites added by other modules.
#include "engine/ui/sprite.h"

#include <gmock/gmock.h>

#include "engine/core/log.h"

namespace {

using engine::ui::Sprite;

// Share of a sprite's pixels that are at least half covered.
float coverage(const Sprite& s) {
    // The sprite's pixels are read straight from its page, so the result reflects what was stored
    // there, not what a draw would show.
    auto& b = Sprite::pageBitmap(s.page);
    // uv.min is a fraction of the page, so multiplying by the page size gives the sprite's first
    // pixel: 0.25 on a page 1024 wide is column 256. The loops then treat size as whole page
    // pixels.
    int x0 = int(s.uv.min.x * b.width), y0 = int(s.uv.min.y * b.height);
    int filled = 0;
    for (int y = 0; y < int(s.size.y); y++)
        for (int x = 0; x < int(s.size.x); x++) filled += b.alphaAt(x0 + x, y0 + y) >= 128;
    return float(filled) / (s.size.x * s.size.y);
}

TEST(Sprites, TheGameSetIsGeneratedWhiteWithShapesAndSlicedFrames) {
    for (const char* name :
         {"Coin",         "Lock",  "Rifle", "Knife",   "Star", "ArrowLeft", "ArrowRight", "ButtonRound",
          "ButtonSquare", "Panel", "Bar",   "Circle",  "Ring", "Crosshair", "Hand",       "Pause",
          "Play",         "Gear",  "Home",  "Restart", "Eye",  "Flame"}) {
        const Sprite* s = Sprite::find(name);
        ASSERT_NE(s, nullptr) << name;
        // A blank sprite scores 0 and a fully filled one 1, so the two bounds below accept only a
        // partly filled picture.
        float c = coverage(*s);
        EXPECT_GT(c, 0.05f) << name << " is empty";
        EXPECT_LT(c, 0.95f) << name << " has no shape";
    }
    EXPECT_FLOAT_EQ(coverage(*Sprite::find("White")), 1.f);
    for (const char* name : {"Panel", "ButtonSquare", "Bar"})
        EXPECT_GT(Sprite::find(name)->border.x, 0.f) << name;
    // Arrows mirror each other.
    EXPECT_NEAR(coverage(*Sprite::find("ArrowLeft")), coverage(*Sprite::find("ArrowRight")), 0.01f);
}

TEST(Sprites, OthersAddSpritesByPixelsOrByShape) {
    engine::log::setEcho(false);
    // Four bytes for each of 4x4 pixels, 64 in all, every one at full value.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    const Sprite* a = Sprite::add("Test/Solid", 4, 4, px);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Sprite::find("Test/Solid"), a);
    // Ten bytes cannot fill 4x4 pixels: the add yields null and the log names the sprite.
    EXPECT_EQ(Sprite::add("Test/Broken", 4, 4, std::vector<uint8_t>(10)), nullptr);
    EXPECT_TRUE(engine::log::contains("Test/Broken"));

    const Sprite* d =
        Sprite::draw("Test/Disc", 32, 32, [](glm::vec2 p) { return glm::length(p) < 1.f ? 1.f : 0.f; });
    ASSERT_NE(d, nullptr);
    // A disc of radius 1 fills pi/4, about 0.785, of the 2x2 square around it; the tolerance
    // allows for pixels cut by the edge.
    EXPECT_NEAR(coverage(*d), 3.14159f / 4.f, 0.05f);
}

}  // namespace
