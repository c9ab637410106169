/*
 * Turns an image's sprite and rectangle into textured triangles. populate resolves the sprite,
 * settles the rectangle, and then picks a stretched quad, a nine-part grid or a radial fan. All
 * three build their vertices through Painter, which converts frame coordinates to screen pixels,
 * so the geometry above it stays in canvas units.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::ui {
namespace {

struct Painter {
    UiMesh& mesh;
    Bitmap* tex;
    const RectLayout& l;
    glm::vec4 c;

    UiVertex vert(glm::vec2 p, glm::vec2 uv) const { return UiVertex{toScreen(l, p), uv, c}; }
    void quad(const Rect& r, const Rect& uv) const {
        // Empty quads are dropped here, so the nine-part grid can pass cells of zero width or
        // height, such as those of a missing border.
        if (r.width() <= 0.f || r.height() <= 0.f) return;
        UiVertex v[4] = {vert(r.min, uv.min), vert({r.min.x, r.max.y}, {uv.min.x, uv.max.y}),
                         vert(r.max, uv.max), vert({r.max.x, r.min.y}, {uv.max.x, uv.min.y})};
        mesh.quad(tex, v);
    }
};

glm::vec2 lerp2(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
    return a + (b - a) * t;
}

// Shrinks the side that is too long and keeps the centre: a 100x50 sprite in a 300x100 rectangle
// has aspect 2 against 3, so it is drawn 200x100.
Rect fitAspect(const Rect& r, glm::vec2 spriteSize) {
    if (spriteSize.x <= 0.f || spriteSize.y <= 0.f || r.width() <= 0.f || r.height() <= 0.f) return r;
    float aspect = spriteSize.x / spriteSize.y;
    glm::vec2 size = r.size();
    if (size.x / size.y > aspect)
        size.x = size.y * aspect;
    else
        size.y = size.x / aspect;
    glm::vec2 c = r.center();
    return Rect{c - size * 0.5f, c + size * 0.5f};
}

void sliced(const Painter& p, const Rect& r, const Sprite& s) {
    glm::vec4 b = s.border;  // left, bottom, right, top in pixels = canvas units
    // Borders shrink by one factor on both axes, so a rounded end stays round on a thin bar
    // instead of tapering to a point.
    float k = 1.f;
    // With borders of 16 and 16 in a width of 20, k is 0.625 and both shrink to 10, leaving no
    // middle column.
    if (b.x + b.z > r.width()) k = std::min(k, r.width() / (b.x + b.z));
    if (b.y + b.w > r.height()) k = std::min(k, r.height() / (b.y + b.w));
    float sx = k, sy = k;
    float xs[4] = {r.min.x, r.min.x + b.x * sx, r.max.x - b.z * sx, r.max.x};
    float ys[4] = {r.min.y, r.min.y + b.y * sy, r.max.y - b.w * sy, r.max.y};
    // Texture cuts use the full borders, not the shrunken ones, so a squeezed corner shows its
    // whole picture instead of a cropped one.
    glm::vec2 uvPerPixel = s.uv.size() / s.size;
    float us[4] = {s.uv.min.x, s.uv.min.x + b.x * uvPerPixel.x, s.uv.max.x - b.z * uvPerPixel.x, s.uv.max.x};
    float vs[4] = {s.uv.min.y, s.uv.min.y + b.y * uvPerPixel.y, s.uv.max.y - b.w * uvPerPixel.y, s.uv.max.y};
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++)
            p.quad(Rect{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}},
                   Rect{{us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
}

// Draws the filled share as triangles around the centre. Angles are kept as offsets from the start
// along the fill direction, so sorting them gives the fan order for both directions.
void radial(const Painter& p, const Rect& r, const Rect& uv, float amount, int origin, bool clockwise) {
    constexpr float kTau = 6.28318530718f;
    glm::vec2 c = r.center();
    glm::vec2 half = r.size() * 0.5f;
    static const float starts[4] = {-kTau / 4, 0.f, kTau / 4, kTau / 2};  // bottom, right, top, left
    float a0 = starts[std::clamp(origin, 0, 3)];
    float dir = clockwise ? -1.f : 1.f;
    float sweep = amount * kTau;
    // fmod keeps the sign of its input, so a full turn is added and the result wrapped again: -90
    // degrees becomes 270.
    auto wrap = [&](float a) { return std::fmod(std::fmod(a, kTau) + kTau, kTau); };
    // The rectangle's corners must be fan points, or the fan would cut them off.
    std::vector<float> offsets = {0.f, sweep};
    // In a square filled a quarter clockwise from the top, the sweep is 90 degrees. The top right
    // corner lies at offset 45 and is added; the other three fall outside, so the fan has two
    // triangles.
    for (glm::vec2 k : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
        float ca = std::atan2(k.y * half.y, k.x * half.x);
        float off = wrap(dir > 0 ? ca - a0 : a0 - ca);
        if (off > 0.f && off < sweep) offsets.push_back(off);
    }
    std::sort(offsets.begin(), offsets.end());
    // Follows a ray from the centre to whichever side it meets first. The huge distance stands for
    // a side the ray runs parallel to and avoids dividing by nearly zero.
    auto edge = [&](float off) {
        float a = a0 + dir * off;
        glm::vec2 d(std::cos(a), std::sin(a));
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    // Texture coordinates follow from the position in the whole rectangle, so the fan uncovers the
    // picture without bending it.
    auto v = [&](glm::vec2 q) { return p.vert(q, lerp2(uv.min, uv.max, (q - r.min) / r.size())); };
    for (size_t i = 0; i + 1 < offsets.size(); i++)
        p.mesh.triangle(p.tex, v(c), v(edge(offsets[i])), v(edge(offsets[i + 1])));
}

}  // namespace

const Sprite* Image::resolvedSprite() {
    if (const Sprite* s = Sprite::find(sprite)) return s;
    // Remembering the last missing name keeps this from logging on each draw; a different missing
    // name is reported again.
    if (warned_ != sprite) {
        warned_ = sprite;
        log::error("Image on ", gameObject().path(), ": no sprite named \"", sprite, "\"");
    }
    return Sprite::find("White");
}

void Image::populate(UiMesh& mesh, const RectLayout& layout, glm::vec4 c) {
    const Sprite* s = resolvedSprite();
    if (!s) return;
    Painter p{mesh, &Sprite::pageBitmap(s->page), layout, c};
    Rect r = layout.rect;
    if (r.width() <= 0.f || r.height() <= 0.f) return;
    // Sliced images leave here, so preserveAspect and the fill settings have no effect on them.
    if (type == ImageType::Sliced) {
        sliced(p, r, *s);
        return;
    }
    // Fitting comes before filling, so the share is taken of the fitted picture and not of the
    // empty margin beside it.
    if (preserveAspect) r = fitAspect(r, s->size);
    if (type == ImageType::Simple) {
        p.quad(r, s->uv);
        return;
    }
    float amount = glm::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0.f) return;
    Rect uv = s->uv;
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            if (s->border != glm::vec4(0.f)) {
                // A sprite with borders (a rounded bar) keeps its ends: the filled part is
                // drawn sliced, as a shorter bar.
                if (fillOrigin == 1)
                    r.min[axis] = r.max[axis] - r.size()[axis] * amount;
                else
                    r.max[axis] = r.min[axis] + r.size()[axis] * amount;
                sliced(p, r, *s);
                break;
            }
            // Rectangle and texture are cut by the same share, so the picture is uncovered rather
            // than squeezed. A width of 200 filled 0.25 from the right keeps x from 150 to 200.
            if (fillOrigin == 1) {
                r.min[axis] = r.max[axis] - r.size()[axis] * amount;
                uv.min[axis] = uv.max[axis] - uv.size()[axis] * amount;
            } else {
                r.max[axis] = r.min[axis] + r.size()[axis] * amount;
                uv.max[axis] = uv.min[axis] + uv.size()[axis] * amount;
            }
            p.quad(r, uv);
            break;
        }
        case FillMethod::Radial360:
            // A full turn covers the whole rectangle, so one quad replaces the fan.
            if (amount >= 1.f)
                p.quad(r, uv);
            else
                radial(p, r, uv, amount, fillOrigin, fillClockwise);
            break;
    }
}

ENGINE_REGISTER(Graphic)
void Graphic::describe(Describe<Graphic>& d) {
    d.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

ENGINE_REGISTER(Image)
void Image::describe(Describe<Image>& d) {
    d.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)  // "type" names the component in scene files
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine::ui
