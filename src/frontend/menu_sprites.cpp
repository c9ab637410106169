/*
 * Draws the menu's icons and backdrop shades from formulas, one callback per sprite that turns a
 * point into a value from 0 to 1. The icons build a distance that is negative inside the shape,
 * join parts with min and pass the result to cover for a soft edge. The shades return a clamped
 * gradient directly.
 */
#include "frontend/menu_sprites.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/ui/sprite.h"

namespace game {

namespace {
using engine::ui::Sprite;
using glm::vec2;

// Soft edge of about a pixel and a half on a 128-pixel icon (p runs -1..1).
float cover(float d) {
    // Gives 0.5 on the outline itself, 1 from about 0.012 inside it and 0 from about 0.012
    // outside.
    return std::clamp(0.5f - d * 64.f / 1.5f, 0.f, 1.f);
}
float box(vec2 p, vec2 c, vec2 half, float r) {
    // Adding r here and taking it off below rounds the corners without growing the box beyond
    // half.
    vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    // Divides by the squared length, so a and b must differ.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}
}  // namespace

void makeMenuSprites() {
    // MenuClose is drawn first and stands for the whole set, so a second call draws nothing.
    if (Sprite::find("MenuClose")) return;
    Sprite::draw("MenuClose", 128, 128, [](vec2 p) {
        return cover(std::min(segment(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.12f),
                              segment(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.12f)));
    });
    Sprite::draw("MenuGift", 128, 128, [](vec2 p) {
        float body = box(p, {0, -0.25f}, {0.62f, 0.5f}, 0.08f);
        float lid = box(p, {0, 0.38f}, {0.75f, 0.16f}, 0.06f);
        float ribbon = std::abs(p.x) - 0.1f;
        float bowL = glm::length((p - vec2(-0.22f, 0.7f)) * vec2(1.f, 1.6f)) - 0.22f;
        float bowR = glm::length((p - vec2(0.22f, 0.7f)) * vec2(1.f, 1.6f)) - 0.22f;
        float shape = std::min({body, lid, bowL, bowR});
        return cover(shape) * (ribbon < 0.f && p.y < 0.55f ? 0.55f : 1.f);
    });
    Sprite::draw("MenuShield", 128, 128, [](vec2 p) {
        // Flat top, sides curving down to a point.
        float w = p.y > 0.2f ? 0.7f : 0.7f * std::sqrt(std::max(0.f, (p.y + 0.85f) / 1.05f));
        float d = std::max(std::abs(p.x) - w, std::max(p.y - 0.75f, -0.85f - p.y));
        float tick = std::min(segment(p, {-0.32f, 0.02f}, {-0.08f, -0.25f}, 0.09f),
                              segment(p, {-0.08f, -0.25f}, {0.35f, 0.3f}, 0.09f));
        // Inside the tick the shield drops to 0.2, so the mark shows as a faint cut-out.
        return cover(d) * (1.f - 0.8f * cover(tick));
    });
    Sprite::draw("MenuGrid", 128, 128, [](vec2 p) {
        float d = 1e9f;
        for (float x : {-0.38f, 0.38f})
            for (float y : {-0.38f, 0.38f}) d = std::min(d, box(p, {x, y}, {0.28f, 0.28f}, 0.08f));
        return cover(d);
    });
    Sprite::draw("MenuPower", 128, 128, [](vec2 p) {
        float ring = std::abs(glm::length(p) - 0.6f) - 0.1f;
        float gap = std::atan2(p.x, p.y);  // 0 straight up
        // A distance of 1 is far outside, so cover gives 0 for the ring near the top and only the
        // bar shows there.
        if (std::abs(gap) < 0.6f) ring = 1.f;
        float bar = segment(p, {0, 0.05f}, {0, 0.8f}, 0.1f);
        return cover(std::min(ring, bar));
    });
    // Shades: ramps darkest at the bottom or the top, and a vignette, for backdrops over the 3D view.
    Sprite::draw("MenuRamp", 8, 64, [](vec2 p) { return std::clamp(0.5f - 0.5f * p.y, 0.f, 1.f); });
    Sprite::draw("MenuRampTop", 8, 64, [](vec2 p) { return std::clamp(0.5f + 0.5f * p.y, 0.f, 1.f); });
    Sprite::draw("MenuVignette", 128, 128, [](vec2 p) {
        // At the middle of a side edge r is 0.85, giving about 0.53; in a corner r is about 1.31,
        // which clamps to 1.
        float r = glm::length(p * vec2(0.85f, 1.f));
        return std::clamp((r - 0.45f) / 0.75f, 0.f, 1.f);
    });
}

}  // namespace game
