// The house ads' pictures: posters of our own game painted in code at start, one of the
// valley at dusk through the scope, one of a night raid through night vision, and one of
// the magnum rifle on the store's bench. Rows run bottom to top, as the sprite atlas wants.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/sprite.h"
#include "platform/adnet/overlay.h"

namespace platform::adnet::overlay {

namespace {

using glm::vec2;
using glm::vec3;

// Positions and sizes in the painters below are pixels on this grid, with y growing upward from
// row 0 at the bottom.
constexpr int W = 480, H = 270;

// Shapes overwrite or blend with what is already there, so the order of calls is the depth order.
// Colours may leave the 0 to 1 range while painting; add() clamps them.
struct Canvas {
    std::vector<vec3> px = std::vector<vec3>(size_t(W) * H, vec3(0.f));
    // No bounds check here: callers must clip x to 0..W-1 and y to 0..H-1 first, as ridge, rect
    // and disc do.
    vec3& at(int x, int y) { return px[size_t(y) * W + x]; }

    template <class F>
    void each(F f) {
        // Rows go upward and pixels left to right. grain depends on this fixed order to repeat its
        // noise.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) f(x, y, at(x, y));
    }
    void sky(vec3 bottom, vec3 top) {
        // The 0.8 power brings the top colour in early: halfway up, the mix is already about 0.57.
        // Every pixel is replaced, so this goes first.
        each([&](int, int y, vec3& c) { c = glm::mix(bottom, top, std::pow(float(y) / H, 0.8f)); });
    }
    void glow(vec2 centre, float radius, vec3 colour, float strength) {
        each([&](int x, int y, vec3& c) {
            float d = glm::length(vec2(x, y) - centre) / radius;
            // With d in radii, the disc is solid up to d = 5/6 and fades to nothing at d = 1; the
            // halo carries on beyond that.
            float disc = glm::clamp((1.f - d) * 6.f, 0.f, 1.f);
            float halo = std::exp(-d * d * 0.6f) * strength;
            c = glm::mix(c, colour, std::min(1.f, disc + halo));
        });
    }
    // Fills everything below a ridge line of summed waves.
    void ridge(float base, float amp, float f1, float f2, float phase, vec3 colour) {
        for (int x = 0; x < W; x++) {
            float t = float(x) / W;
            // t runs from 0 to 1 across the picture, so f1 and f2 are radians per width: 7 is a
            // little over one wave. The weights sum to 1.15, so base 120 with amp 26 stays between
            // about 90 and 150.
            float h = base + amp * (0.6f * std::sin(t * f1 + phase) + 0.4f * std::sin(t * f2 + phase * 1.7f) +
                                    0.15f * std::sin(t * 53.f + phase));
            for (int y = 0; y < std::min(H, int(h)); y++) at(x, y) = colour;
        }
    }
    void rect(float x0, float y0, float x1, float y1, vec3 colour) {
        // Bounds are truncated and the upper one is left out, so 40 to 41 fills one column and
        // reversed bounds fill nothing.
        for (int y = std::max(0, int(y0)); y < std::min(H, int(y1)); y++)
            for (int x = std::max(0, int(x0)); x < std::min(W, int(x1)); x++) at(x, y) = colour;
    }
    void disc(vec2 c, float r, vec3 colour) {
        for (int y = std::max(0, int(c.y - r)); y < std::min(H, int(c.y + r) + 1); y++)
            for (int x = std::max(0, int(c.x - r)); x < std::min(W, int(c.x + r) + 1); x++) {
                // Softens the rim over one pixel: full cover at r - 0.5, half at r, none at r +
                // 0.5.
                float cover = glm::clamp(r - glm::length(vec2(x, y) - c) + 0.5f, 0.f, 1.f);
                at(x, y) = glm::mix(at(x, y), colour, cover);
            }
    }
    // A soldier standing guard, rifle across the chest, his feet at `feet`.
    void soldier(vec2 feet, float h, vec3 colour) {
        float w = h * 0.22f;
        rect(feet.x - w * 0.45f, feet.y, feet.x - w * 0.05f, feet.y + h * 0.45f, colour);
        rect(feet.x + w * 0.05f, feet.y, feet.x + w * 0.45f, feet.y + h * 0.45f, colour);
        // The torso starts at 0.42 of the height while the legs end at 0.45, an overlap that keeps
        // rounding from opening a gap.
        rect(feet.x - w * 0.5f, feet.y + h * 0.42f, feet.x + w * 0.5f, feet.y + h * 0.82f, colour);
        disc(vec2(feet.x, feet.y + h * 0.9f), h * 0.1f, colour);
        rect(feet.x - w * 0.65f, feet.y + h * 0.93f, feet.x + w * 0.65f, feet.y + h * 0.97f,
             colour);                            // helmet brim
        // Each 2-pixel square moves 0.9 across and 0.35 up, less than its own size, so the squares
        // join into a bar. A height of 36 gives 32 of them.
        for (int i = 0; i < int(h * 0.9f); i++)  // the rifle, slung at an angle
            rect(feet.x - w * 0.8f + i * 0.9f, feet.y + h * 0.5f + i * 0.35f,
                 feet.x - w * 0.8f + i * 0.9f + 2, feet.y + h * 0.5f + i * 0.35f + 2, colour);
    }
    void tower(float x, float ground, float h, vec3 colour) {
        rect(x - 2, ground, x + 1, ground + h, colour);
        rect(x + 19, ground, x + 22, ground + h, colour);
        // Braces sit at 0, 1/4, 1/2 and 3/4 of the height; the cabin closes the top.
        for (int i = 0; i < 4; i++)
            rect(x - 2, ground + h * i / 4.f, x + 22, ground + h * i / 4.f + 2, colour);
        rect(x - 6, ground + h, x + 26, ground + h + 16, colour);
        // Each roof row loses 2 pixels on both sides, from 36 wide down to zero at the tenth.
        for (int i = 0; i < 10; i++)
            rect(x - 8 + i * 2.f, ground + h + 16 + i, x + 28 - i * 2.f, ground + h + 17 + i, colour);
    }
    // The sniper's scope: black beyond the lens, a thin cross with mil dots, the lens tinted.
    void scope(vec2 c, float r, vec3 tint) {
        // This pass scales the colours already painted, so the scene must come before it. The
        // cross is drawn afterwards and keeps its own ink. The fourth power holds the dimming near
        // the rim: about 2% at half the radius, 35% at the edge.
        each([&](int x, int y, vec3& col) {
            float d = glm::length(vec2(x, y) - c);
            if (d > r + 6)
                col *= 0.06f;
            else if (d > r)
                col = vec3(0.02f);
            else
                col = glm::mix(col, col * tint, 0.35f) * (1.f - 0.35f * std::pow(d / r, 4.f));
        });
        vec3 ink(0.03f);
        rect(c.x - r, c.y - 0.8f, c.x + r, c.y + 0.8f, ink);
        rect(c.x - 0.8f, c.y - r, c.x + 0.8f, c.y + r, ink);
        // Thick posts on the left, right and bottom stop at 0.45 of the radius, leaving the thin
        // cross alone in the middle and above.
        rect(c.x - r, c.y - 2.5f, c.x - r * 0.45f, c.y + 2.5f, ink);
        rect(c.x + r * 0.45f, c.y - 2.5f, c.x + r, c.y + 2.5f, ink);
        rect(c.x - 2.5f, c.y - r, c.x + 2.5f, c.y - r * 0.45f, ink);
        // Dots fall at tenths of the radius, up to 0.4, so they end before the posts begin at
        // 0.45.
        for (int i = 1; i <= 4; i++) {
            disc(vec2(c.x + i * r * 0.1f, c.y), 1.6f, ink);
            disc(vec2(c.x - i * r * 0.1f, c.y), 1.6f, ink);
            disc(vec2(c.x, c.y - i * r * 0.1f), 1.6f, ink);
        }
        disc(c, 2.2f, vec3(0.85f, 0.1f, 0.05f));
    }
    void vignette(float strength) {
        each([&](int x, int y, vec3& c) {
            // p is 0 at the centre and about 1 at the edges. Scaling x by 0.8 darkens the sides
            // less than the top and bottom.
            vec2 p = (vec2(x, y) / vec2(W, H)) * 2.f - 1.f;
            c *= 1.f - strength * std::pow(glm::length(p * vec2(0.8f, 1.f)) / 1.3f, 2.f);
        });
    }
    void grain(float amount, unsigned seed) {
        unsigned s = seed;
        each([&](int, int y, vec3& c) {
            // Unsigned overflow wraps by definition, so a given seed yields the same grain on each
            // run. The next line skips the lowest 8 bits, which repeat soonest in this kind of
            // generator.
            s = s * 1664525u + 1013904223u;
            float n = float((s >> 8) & 0xffff) / 65535.f - 0.5f;
            // One n for all three channels changes brightness and not hue: amount 0.10 shifts by
            // at most 0.05. Every third row is also darker, like scan lines.
            c += vec3(n * amount) + vec3(y % 3 == 0 ? -0.02f : 0.f);
        });
    }
    void add(const char* name) const {
        std::vector<uint8_t> rgba(size_t(W) * H * 4);
        for (size_t i = 0; i < px.size(); i++) {
            // Clamping must come before the power, which is not a number for negative bases, and
            // keeps the bytes within 0..255. A channel at 0.5 becomes 136.
            vec3 c = glm::clamp(px[i], vec3(0.f), vec3(1.f));
            rgba[i * 4 + 0] = uint8_t(std::lround(std::pow(c.r, 1.f / 1.1f) * 255));
            rgba[i * 4 + 1] = uint8_t(std::lround(std::pow(c.g, 1.f / 1.1f) * 255));
            rgba[i * 4 + 2] = uint8_t(std::lround(std::pow(c.b, 1.f / 1.1f) * 255));
            rgba[i * 4 + 3] = 255;
        }
        engine::ui::Sprite::add(name, W, H, rgba);
    }
};

void paintValley() {
    Canvas c;
    c.sky(vec3(0.98f, 0.62f, 0.30f), vec3(0.30f, 0.22f, 0.45f));
    c.glow(vec2(150, 92), 26, vec3(1.f, 0.9f, 0.6f), 0.5f);
    c.ridge(120, 26, 7, 17, 0.4f, vec3(0.55f, 0.42f, 0.52f));
    c.ridge(92, 22, 5, 13, 2.1f, vec3(0.30f, 0.22f, 0.30f));
    c.tower(300, 92, 46, vec3(0.16f, 0.12f, 0.16f));
    c.ridge(54, 14, 3, 11, 4.0f, vec3(0.10f, 0.08f, 0.10f));
    // Feet at 104 and a height of 36 put the figure across the scope's centre at y 124.
    c.soldier(vec2(356, 104), 36, vec3(0.12f, 0.09f, 0.12f));
    c.scope(vec2(352, 124), 96, vec3(0.85f, 1.f, 0.9f));
    c.vignette(0.35f);
    c.add("AdPosterValley");
}

void paintNight() {
    Canvas c;
    c.sky(vec3(0.05f, 0.16f, 0.07f), vec3(0.01f, 0.05f, 0.02f));
    c.glow(vec2(380, 220), 14, vec3(0.75f, 1.f, 0.75f), 0.4f);
    c.ridge(110, 20, 6, 15, 1.2f, vec3(0.06f, 0.22f, 0.08f));
    c.ridge(76, 16, 4, 9, 3.3f, vec3(0.04f, 0.14f, 0.05f));
    // The feet alternate between 78, 81 and 78, and the middle man at x 184 stands on the scope's
    // vertical line.
    for (int i = 0; i < 3; i++)
        c.soldier(vec2(150 + i * 34.f, 78 + (i % 2) * 3.f), 40, vec3(0.55f, 0.95f, 0.55f));
    c.ridge(40, 8, 3, 7, 5.0f, vec3(0.02f, 0.08f, 0.03f));
    c.scope(vec2(184, 120), 104, vec3(0.8f, 1.2f, 0.8f));
    // Grain after the scope also covers the reticle and the dark surround.
    c.grain(0.10f, 7);
    c.vignette(0.3f);
    c.add("AdPosterNight");
}

void paintRifle() {
    Canvas c;
    c.sky(vec3(0.10f, 0.11f, 0.13f), vec3(0.22f, 0.24f, 0.28f));
    c.glow(vec2(240, 150), 60, vec3(0.36f, 0.38f, 0.44f), 0.6f);
    vec3 steel(0.05f, 0.05f, 0.06f), wood(0.36f, 0.20f, 0.10f), gold(0.95f, 0.75f, 0.30f);
    // Stock, grip, receiver, barrel with muzzle brake, magazine, scope and bipod.
    for (int i = 0; i < 40; i++) c.rect(40 + i, 110 - i * 0.5f, 41 + i, 150, wood);
    c.rect(80, 118, 150, 150, wood);
    c.rect(130, 96, 146, 122, wood);
    c.rect(150, 124, 270, 152, steel);
    c.rect(270, 132, 440, 144, steel);
    c.rect(432, 128, 452, 148, steel);
    c.rect(200, 96, 222, 124, steel);
    c.rect(170, 166, 300, 184, steel);
    c.rect(150, 160, 176, 190, steel);
    c.rect(294, 162, 318, 188, steel);
    c.rect(196, 152, 206, 166, steel);
    c.rect(264, 152, 274, 166, steel);
    // The gold trims lie inside the steel shapes and would vanish if painted before them.
    c.rect(176, 181, 294, 183, gold);
    c.rect(150, 150, 270, 152, gold);
    c.disc(vec2(318, 175), 10, vec3(0.25f, 0.45f, 0.75f));
    // Two bipod legs, 3 pixels wide, spread half a pixel per row going down.
    for (int i = 0; i < 44; i++) {
        c.rect(380 - i * 0.5f, 130 - i, 383 - i * 0.5f, 131 - i, steel);
        c.rect(392 + i * 0.5f, 130 - i, 395 + i * 0.5f, 131 - i, steel);
    }
    c.rect(0, 0, W, 80, vec3(0.16f, 0.10f, 0.06f));
    c.rect(0, 80, W, 84, vec3(0.28f, 0.18f, 0.10f));
    c.vignette(0.4f);
    c.add("AdPosterRifle");
}

// Each poster name must equal the one its painter passes to add().
const Creative kCreatives[] = {
    {"AdPosterValley", "LONGSHOT", "15 missions. One steady breath.", "PLAY FREE"},
    {"AdPosterNight", "LONGSHOT: NIGHT OPS", "Night vision on. Hunt the hunters.", "INSTALL"},
    {"AdPosterRifle", "THE MAGNUM AWAITS", "Earn coins, unlock 8 sniper rifles.", "GET IT"},
};

}  // namespace

const Creative& creative(int index) {
    int n = creativeCount();
    // The remainder of a negative number is negative in C++, hence the second step: with three
    // entries, -1 becomes 2 and 5 becomes 2. Any int is accepted.
    return kCreatives[((index % n) + n) % n];
}
int creativeCount() {
    return int(std::size(kCreatives));
}

void makePosters() {
    // The valley poster stands for the whole set: once it exists, nothing here is painted again.
    if (engine::ui::Sprite::find("AdPosterValley")) return;
    paintValley();
    paintNight();
    paintRifle();
    engine::ui::Sprite::draw("AdClose", 64, 64, [](vec2 p) {
        // d must have length 1, so that along and across are true distances on and off the bar.
        // The point (0.3, 0.3) is on the first diagonal; (0.5, 0.5) lies past its end, at 0.71
        // against 0.62.
        auto line = [&](vec2 d) {
            float along = glm::dot(p, d), across = std::fabs(p.x * d.y - p.y * d.x);
            return std::fabs(along) < 0.62f && across < 0.11f ? 1.f : 0.f;
        };
        return std::max(line(glm::normalize(vec2(1, 1))), line(glm::normalize(vec2(1, -1))));
    });
}

}  // namespace platform::adnet::overlay
