/*
 * Packs named images into shared 1024 x 1024 atlas pages and draws the built-in icon set from
 * formulas. A shape gives the coverage of a pixel, bake turns it into white pixels with that
 * alpha, and Sprite::add picks a page, copies the pixels and records the sprite under its name.
 * All of it works on one static Atlas, and each public function first calls ensureBuiltins, so the
 * built-in set exists before the first lookup or addition. Pages are only ever added, so a page
 * index stays valid.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/log.h"

namespace engine::ui {
namespace {

constexpr int kPageSize = 1024;
constexpr int kPad = 2;

// Sprites stand side by side on a shelf; cursorX and shelfY are the corner of the next sprite's
// own pixels, with room for its padding already left before them.
struct Page {
    Bitmap bitmap;
    int shelfY = kPad, shelfH = 0, cursorX = kPad;
};

// Pages and sprites are held by unique_ptr, so references to them survive growth of the
// containers.
struct Atlas {
    std::vector<std::unique_ptr<Page>> pages;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
    bool builtins = false;
};

Atlas& atlas() {
    static Atlas a;
    return a;
}

void ensureBuiltins();

// Most sprites are white with a coverage (the generated set, icons drawn by shape): those
// share pages of one byte a pixel; sprites with colours of their own go on RGBA pages.
Page& newPage(bool alphaOnly) {
    auto p = std::make_unique<Page>();
    // Just one of the two buffers is filled, 1 MiB for alpha or 4 MiB for RGBA, and allocate tells
    // the page kinds apart by which is empty.
    p->bitmap.width = p->bitmap.height = kPageSize;
    (alphaOnly ? p->bitmap.alpha : p->bitmap.rgba)
        .assign(size_t(kPageSize) * kPageSize * (alphaOnly ? 1 : 4), 0);
    atlas().pages.push_back(std::move(p));
    return *atlas().pages.back();
}

// Finds room for w x h on a shelf of some page of that kind; returns the page index.
int allocate(int w, int h, bool alphaOnly, int& x, int& y) {
    auto& pages = atlas().pages;
    for (size_t i = 0; i < pages.size(); i++) {
        Page& p = *pages[i];
        if (p.bitmap.alpha.empty() == alphaOnly) continue;
        // The row is full: open a new shelf above the tallest sprite of this one. The old shelf's
        // leftover width is not revisited.
        if (p.cursorX + w + 2 * kPad > kPageSize) {
            p.shelfY += p.shelfH + 2 * kPad;
            p.shelfH = 0;
            p.cursorX = kPad;
        }
        if (p.shelfY + h + kPad > kPageSize) continue;
        x = p.cursorX;
        y = p.shelfY;
        // An 8-pixel sprite at x = 2 moves the cursor to 14: pixels 2 to 9, its padding 10 and 11,
        // then 12 and 13 for the next one's.
        p.cursorX += w + 2 * kPad;  // each sprite repeats its edge into its own padding
        p.shelfH = std::max(p.shelfH, h);
        return int(i);
    }
    newPage(alphaOnly);
    return allocate(w, h, alphaOnly, x, y);
}

bool allWhite(const std::vector<uint8_t>& rgba) {
    // Alpha is not looked at, so one transparent pixel with black colour is enough to send the
    // image to an RGBA page.
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] != 255 || rgba[i + 1] != 255 || rgba[i + 2] != 255) return false;
    return true;
}

// --- Shapes, as signed distances in pixels (negative inside) ---------------------------
using glm::vec2;

float circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
// Shrinking the half size by r and taking r off the distance rounds the corners without growing
// the box. With half 46 and r 20, a point 46 to the right of the centre has q.x = 20 and distance
// 0.
float box(vec2 p, vec2 c, vec2 half, float r) {
    vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
// A capsule: h is the nearest point along a to b, held to the ends, which makes them round. The
// ends must differ, or dot(ba, ba) is zero.
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}
// Keeps the smallest squared distance to an edge and flips the sign at each edge crossing, so an
// odd number of crossings means inside and either winding works. Neighbouring vertices must
// differ. Taking a constant off the result, as many icons do, grows the shape and rounds its
// corners.
float polygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, i++) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * glm::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float unite(float a, float b) {
    return std::min(a, b);
}
// Inside a and inside the hole b, say -10 and -4, the result is 4: outside.
float cut(float a, float b) {
    return std::max(a, -b);
}
// Soft edge about 1.5 pixels wide.
float cover(float d) {
    // Fully covered at d = -0.75, half at 0, none at 0.75.
    return glm::clamp(0.5f - d / 1.5f, 0.f, 1.f);
}

using Shape = std::function<float(vec2 px)>;  // coverage at a pixel centre

void bake(const std::string& name, int w, int h, const Shape& shape, glm::vec4 border = glm::vec4(0.f)) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float a = glm::clamp(shape(vec2(x + 0.5f, y + 0.5f)), 0.f, 1.f);
            uint8_t* o = &px[(size_t(y) * w + x) * 4];
            // The colour stays white at zero coverage too, which is what puts the sprite on an
            // alpha page.
            o[0] = o[1] = o[2] = 255;
            o[3] = uint8_t(std::lround(a * 255.f));
        }
    Sprite::add(name, w, h, px, border);
}

Shape sdf(std::function<float(vec2)> d) {
    return [d](vec2 p) { return cover(d(p)); };
}

void makeBuiltins() {
    const vec2 c(64.f, 64.f);
    bake("White", 8, 8, [](vec2) { return 1.f; });
    bake("Circle", 128, 128, sdf([c](vec2 p) { return circle(p, c, 60); }));
    // Taking the absolute distance from radius 52 and then 8 off leaves a band from 44 to 60; the
    // other rings are built the same way.
    bake("Ring", 128, 128, sdf([c](vec2 p) { return std::fabs(glm::length(p - c) - 52.f) - 8.f; }));
    bake("ButtonRound", 128, 128, sdf([c](vec2 p) { return circle(p, c, 60); }));
    // The 2-pixel margin and the 20-pixel radius end within the 24-pixel border, so the rounded
    // corners stay out of the stretched parts.
    bake("ButtonSquare", 96, 96, sdf([](vec2 p) { return box(p, vec2(48), vec2(46), 20); }), glm::vec4(24));
    bake("Panel", 96, 96, sdf([](vec2 p) { return box(p, vec2(48), vec2(46), 28); }), glm::vec4(32));
    bake("Bar", 64, 32, sdf([](vec2 p) { return segment(p, vec2(16, 16), vec2(48, 16), 15); }),
         glm::vec4(16));
    // A gold piece: a milled rim and a star struck in the middle (a bar in a ring read as a
    // power button).
    bake("Coin", 128, 128, [c](vec2 p) {
        vec2 d = p - c;
        float disc = cover(circle(p, c, 60));
        // cos(36a) is positive in 36 sectors, which cuts the outer band, radius 53 to 59, into
        // notches.
        float milling = std::cos(36.f * std::atan2(d.y, d.x)) > 0.f ? 1.f : 0.f;
        float edge = cover(std::fabs(glm::length(d) - 56.f) - 3.f) * milling;
        float rim = cover(std::fabs(glm::length(d) - 46.f) - 3.f);
        std::vector<vec2> v;
        for (int i = 0; i < 10; i++) {
            float a = glm::radians(90.f + 36.f * i);
            float r = (i % 2 == 0) ? 30.f : 13.f;
            v.push_back(c + r * vec2(std::cos(a), std::sin(a)));
        }
        float star = cover(polygon(p, v));
        // The marks lower the alpha to 0.6 instead of changing the colour, so the coin remains a
        // white sprite; mixing coverages is why it is baked without sdf.
        return disc * (1.f - 0.4f * std::max(std::max(rim, star), edge));
    });
    // The zoom-step signs: bars of one weight and length, centred.
    bake("Plus", 96, 96, sdf([](vec2 p) {
             return unite(box(p, vec2(48), vec2(36, 7), 3), box(p, vec2(48), vec2(7, 36), 3));
         }));
    bake("Minus", 96, 96, sdf([](vec2 p) { return box(p, vec2(48), vec2(36, 7), 3); }));
    // Weapon switch: two arrows chasing each other round, unlike the fire button's rifle.
    bake("WeaponSwap", 128, 128, sdf([c](vec2 p) {
             vec2 d = p - c;
             float a = glm::degrees(std::atan2(d.y, d.x));
             float ring = std::fabs(glm::length(d) - 40.f) - 8.f;
             bool gap = (a > 10.f && a < 50.f) || (a > -170.f && a < -130.f);
             // Two gaps half a turn apart. Inside them the distance is at least 2, which cover
             // turns into zero.
             if (gap) ring = std::max(ring, 2.f);
             auto head = [&](float deg, float dir) {
                 // tip is the middle of the triangle's base, which crosses the ring from radius 18
                 // to 62; the third corner lies 26 pixels along the tangent, clockwise for dir =
                 // -1.
                 vec2 tip = c + 40.f * vec2(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
                 vec2 t(-std::sin(glm::radians(deg)), std::cos(glm::radians(deg)));  // along the turn
                 vec2 n(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
                 return polygon(p, {tip + n * 22.f, tip - n * 22.f, tip + t * dir * 26.f}) - 1.f;
             };
             return unite(ring, unite(head(10.f, -1.f), head(-170.f, -1.f)));
         }));
    bake("Star", 128, 128, sdf([c](vec2 p) {
             std::vector<vec2> v;
             for (int i = 0; i < 10; i++) {
                 float a = glm::radians(90.f + 36.f * i);
                 float r = (i % 2 == 0) ? 60.f : 25.f;
                 v.push_back(c + r * vec2(std::cos(a), std::sin(a)));
             }
             return polygon(p, v) - 2.f;
         }));
    bake("ArrowLeft", 128, 128, sdf([](vec2 p) {
             return unite(segment(p, vec2(42, 64), vec2(82, 104), 12),
                          segment(p, vec2(42, 64), vec2(82, 24), 12));
         }));
    bake("ArrowRight", 128, 128, sdf([](vec2 p) {
             return unite(segment(p, vec2(86, 64), vec2(46, 104), 12),
                          segment(p, vec2(86, 64), vec2(46, 24), 12));
         }));
    bake("Play", 128, 128, sdf([](vec2 p) { return polygon(p, {{40, 24}, {104, 64}, {40, 104}}) - 6.f; }));
    bake("Pause", 128, 128, sdf([](vec2 p) {
             return unite(box(p, vec2(44, 64), vec2(14, 42), 7), box(p, vec2(84, 64), vec2(14, 42), 7));
         }));
    bake("Lock", 128, 128, sdf([](vec2 p) {
             float body = box(p, vec2(64, 42), vec2(42, 34), 10);
             float arc = std::fabs(glm::length(p - vec2(64, 82)) - 26.f) - 8.f;
             // Below the ring's centre two straight legs replace its lower half, at x = 38 and 90,
             // which is 64 minus and plus the ring's radius of 26.
             if (p.y < 82.f)
                 arc = std::min(segment(p, vec2(38, 82), vec2(38, 70), 8),
                                segment(p, vec2(90, 82), vec2(90, 70), 8));
             float hole = unite(circle(p, vec2(64, 48), 9), box(p, vec2(64, 34), vec2(4, 12), 2));
             return cut(unite(body, arc), hole);
         }));
    bake("Rifle", 256, 96, sdf([](vec2 p) {
             float stock = polygon(p, {{8, 26}, {60, 40}, {60, 58}, {8, 62}}) - 3.f;
             float body = box(p, vec2(100, 50), vec2(44, 10), 4);
             float barrel = box(p, vec2(196, 52), vec2(56, 4), 2);
             float scope = segment(p, vec2(86, 74), vec2(132, 74), 8);
             float mount = box(p, vec2(109, 64), vec2(6, 6), 1);
             float mag = polygon(p, {{104, 42}, {118, 42}, {114, 14}, {100, 16}}) - 2.f;
             float grip = polygon(p, {{66, 42}, {80, 42}, {74, 18}, {62, 20}}) - 2.f;
             return unite(unite(unite(stock, body), unite(barrel, scope)), unite(unite(mount, mag), grip));
         }));
    bake("Knife", 256, 96, sdf([](vec2 p) {
             float handle = box(p, vec2(56, 48), vec2(44, 12), 10);
             float guard = box(p, vec2(106, 48), vec2(6, 22), 4);
             float blade = polygon(p, {{112, 38}, {220, 40}, {248, 54}, {112, 60}}) - 2.f;
             return unite(unite(handle, guard), blade);
         }));
    bake("Crosshair", 128, 128, sdf([c](vec2 p) {
             float ring = std::fabs(glm::length(p - c) - 40.f) - 3.f;
             float lines = unite(
                 unite(segment(p, vec2(64, 6), vec2(64, 46), 3), segment(p, vec2(64, 82), vec2(64, 122), 3)),
                 unite(segment(p, vec2(6, 64), vec2(46, 64), 3), segment(p, vec2(82, 64), vec2(122, 64), 3)));
             return unite(unite(ring, lines), circle(p, c, 4));
         }));
    bake("Hand", 128, 128, sdf([](vec2 p) {
             float palm = box(p, vec2(66, 40), vec2(30, 30), 14);
             float index = segment(p, vec2(52, 60), vec2(52, 116), 10);
             float fingers = unite(
                 unite(segment(p, vec2(72, 60), vec2(72, 76), 10), segment(p, vec2(90, 58), vec2(90, 72), 9)),
                 segment(p, vec2(40, 44), vec2(22, 70), 9));
             return unite(unite(palm, index), fingers);
         }));
    bake("Gear", 128, 128, sdf([c](vec2 p) {
             vec2 d = p - c;
             float a = std::atan2(d.y, d.x);
             // Tripling the cosine before the clamp flattens the tops and valleys: eight teeth,
             // with the edge going between radius 42 and 60.
             float teeth = glm::clamp(std::cos(8.f * a) * 3.f, -1.f, 1.f);
             float outer = glm::length(d) - (51.f + 9.f * teeth);
             return cut(outer, circle(p, c, 18));
         }));
    bake("Home", 128, 128, sdf([](vec2 p) {
             float roof = polygon(p, {{64, 120}, {6, 66}, {122, 66}}) - 2.f;
             float house = box(p, vec2(64, 40), vec2(40, 32), 4);
             float door = box(p, vec2(64, 22), vec2(11, 16), 3);
             return cut(unite(roof, house), door);
         }));
    bake("Restart", 128, 128, sdf([c](vec2 p) {
             vec2 d = p - c;
             float a = glm::degrees(std::atan2(d.y, d.x));
             float ring = std::fabs(glm::length(d) - 40.f) - 9.f;
             // A gap between 20 and 70 degrees, closed by the arrow head.
             if (a > 20.f && a < 70.f) ring = std::max(ring, 2.f);
             vec2 tip = c + 40.f * vec2(std::cos(glm::radians(70.f)), std::sin(glm::radians(70.f)));
             float head = polygon(p, {tip + vec2(-4, 24), tip + vec2(-4, -24), tip + vec2(-34, 0)}) - 2.f;
             return unite(ring, head);
         }));
    bake("Eye", 128, 128, sdf([c](vec2 p) {
             // The overlap of two circles of radius 84, centred 52 below and 52 above the middle,
             // so the lens reaches 32 up and down; the radius-30 cut leaves room for the iris
             // ring.
             float almond = std::max(circle(p, vec2(64, 64 - 52), 84), circle(p, vec2(64, 64 + 52), 84));
             float iris = std::fabs(glm::length(p - c) - 22.f) - 6.f;
             return unite(cut(almond, circle(p, c, 30)), unite(iris, circle(p, c, 11)));
         }));
    bake("Flame", 128, 128, [](vec2 p) {
        float outer = unite(circle(p, vec2(64, 46), 38), polygon(p, {{30, 60}, {98, 60}, {70, 124}}) - 2.f);
        float inner = unite(circle(p, vec2(64, 36), 18), polygon(p, {{48, 40}, {80, 40}, {66, 78}}));
        return cover(outer) * (1.f - 0.5f * cover(inner));
    });
}

void ensureBuiltins() {
    if (atlas().builtins) return;
    // Set before the drawing: bake reaches Sprite::add, which calls back here and would otherwise
    // recurse without end.
    atlas().builtins = true;
    makeBuiltins();
}

}  // namespace

const Sprite* Sprite::find(const std::string& name) {
    ensureBuiltins();
    auto it = atlas().sprites.find(name);
    return it == atlas().sprites.end() ? nullptr : it->second.get();
}

const Sprite* Sprite::add(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                          glm::vec4 border) {
    // Built-ins go in first, so a module's sprite with a built-in name replaces it and is not
    // overwritten later.
    ensureBuiltins();
    // A refused image returns before anything is touched, so an existing sprite of that name
    // stays.
    if (width <= 0 || height <= 0 || width > kPageSize - 2 * kPad || height > kPageSize - 2 * kPad ||
        rgba.size() != size_t(width) * height * 4) {
        log::error("Sprite \"", name, "\": ", width, "x", height, " with ", rgba.size(),
                   " bytes is not a valid image (at most ", kPageSize - 2 * kPad,
                   " pixels a side, 4 bytes a pixel)");
        return nullptr;
    }
    int x = 0, y = 0;
    bool alphaOnly = allWhite(rgba);
    int page = allocate(width, height, alphaOnly, x, y);
    Bitmap& b = atlas().pages[page]->bitmap;
    // Copy with the edge pixels repeated into the padding, so bilinear sampling at a
    // sprite's edge never picks up its neighbour.
    for (int yy = -kPad; yy < height + kPad; yy++)
        for (int xx = -kPad; xx < width + kPad; xx++) {
            int sx = std::clamp(xx, 0, width - 1), sy = std::clamp(yy, 0, height - 1);
            int dx = x + xx, dy = y + yy;
            if (dx < 0 || dy < 0 || dx >= kPageSize || dy >= kPageSize) continue;
            const uint8_t* from = &rgba[(size_t(sy) * width + sx) * 4];
            size_t to = size_t(dy) * kPageSize + dx;
            if (alphaOnly)
                b.alpha[to] = from[3];
            else
                std::copy_n(from, 4, &b.rgba[to * 4]);
        }
    b.version++;
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->page = page;
    s->uv = Rect{{float(x) / kPageSize, float(y) / kPageSize},
                 {float(x + width) / kPageSize, float(y + height) / kPageSize}};
    s->size = {float(width), float(height)};
    s->border = glm::clamp(border, glm::vec4(0.f),
                           glm::vec4(float(width), float(height), float(width), float(height)));
    Sprite* out = s.get();
    // Replacing a name destroys the former Sprite, so pointers to it end here; its pixels keep
    // their place in the page.
    atlas().sprites[name] = std::move(s);
    return out;
}

const Sprite* Sprite::draw(const std::string& name, int width, int height,
                           const std::function<float(glm::vec2 p)>& coverage, glm::vec4 border) {
    ensureBuiltins();
    // A negative size must not reach bake, where the cast to size_t would make it huge; add logs
    // it and returns nullptr.
    if (width <= 0 || height <= 0) return add(name, width, height, {}, border);
    // Pixel centres map to just inside -1..1: at width 128 the first is 0.5 / 128 * 2 - 1, about
    // -0.992.
    bake(
        name, width, height, [&](vec2 px) { return coverage(vec2(px.x / width, px.y / height) * 2.f - 1.f); },
        border);
    return find(name);
}

std::vector<std::string> Sprite::names() {
    ensureBuiltins();
    std::vector<std::string> out;
    for (auto& [n, s] : atlas().sprites) out.push_back(n);
    return out;
}

Bitmap& Sprite::pageBitmap(int page) {
    ensureBuiltins();
    // A negative page becomes a huge index, so at() throws std::out_of_range for it as for one
    // past the end.
    return atlas().pages.at(size_t(page))->bitmap;
}

int Sprite::pageCount() {
    ensureBuiltins();
    return int(atlas().pages.size());
}

}  // namespace engine::ui
