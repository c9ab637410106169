/*
 * Breaks a string into lines and turns its glyphs into textured quads in a mesh. populate asks
 * lines for the rows at the rectangle's width, places the block by alignment, and runs emit once
 * per copy: shadow first, then outline, and the text itself last, to lie on top. Layout is done in
 * the widget's own frame with y up, and toScreen maps the finished corners.
 */
#include "engine/ui/text.h"

#include "engine/ui/font.h"

namespace engine::ui {

std::vector<std::string> Text::lines(float width) const {
    std::vector<std::string> out;
    Font* font = Font::get(bold);
    float size = float(fontSize);
    size_t start = 0;
    // The <= makes an empty text give one empty line, and a trailing newline add an empty last
    // one.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wrap || !font || width <= 0.f || font->lineWidth(para, size) <= width) {
            out.push_back(para);
        } else {
            // Greedy word wrap; a word longer than the line keeps a line of its own.
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // If "aa bb" fits but "aa bb cc" does not, the result is "aa bb" and "cc". The
                // test for an empty line stops an overlong first word from putting a blank line
                // before it.
                if (!line.empty() && font->lineWidth(candidate, size) > width) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

void Text::populate(UiMesh& mesh, const RectLayout& layout, glm::vec4 c) {
    Font* font = Font::get(bold);
    if (!font || text.empty() || fontSize <= 0) return;
    const Rect& r = layout.rect;
    // Glyph boxes, advances and the ascent are in bake-size units, so each is multiplied by this.
    float scale = float(fontSize) / Font::kBakeSize;
    float lineH = font->lineHeight() * scale * lineSpacing;
    std::vector<std::string> ls = lines(r.width());
    float blockH = lineH * float(ls.size());
    int a = int(alignment);
    // The enum must keep its row-by-row order: 5 gives row 1, col 2, which is middle right.
    int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 center, 2 right
    // Text taller than the rectangle overflows downward for upper, upward for lower and both ways
    // for middle.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockH * 0.5f : r.min.y + blockH;
    Bitmap* tex = &font->bitmap();

    auto emit = [&](glm::vec2 offset, glm::vec4 color) {
        for (size_t i = 0; i < ls.size(); i++) {
            float w = font->lineWidth(ls[i], float(fontSize));
            float x = col == 0 ? r.min.x : col == 1 ? r.center().x - w * 0.5f : r.max.x - w;
            glm::vec2 pen(x, top - font->ascent() * scale - float(i) * lineH);
            pen += offset;
            for (uint32_t cp : decodeUtf8(ls[i])) {
                const Font::Glyph& g = font->glyph(cp);
                glm::vec2 q0 = pen + g.min * scale, q1 = pen + g.max * scale;
                // A glyph with an empty box adds no quad but still moves the pen.
                if (q1.x > q0.x && q1.y > q0.y) {
                    auto v = [&](glm::vec2 p, glm::vec2 uv) {
                        return UiVertex{toScreen(layout, p), uv, color};
                    };
                    UiVertex quad[4] = {v(q0, g.uv.min), v({q0.x, q1.y}, {g.uv.min.x, g.uv.max.y}),
                                        v(q1, g.uv.max), v({q1.x, q0.y}, {g.uv.max.x, g.uv.min.y})};
                    mesh.quad(tex, quad);
                }
                pen.x += g.advance * scale;
            }
        }
    };
    // The effect fades with the text: 0.5 in effectColor and 0.5 in c give 0.25.
    glm::vec4 fx = effectColor;
    fx.a *= c.a;
    if (shadow) emit(effectDistance, fx);
    if (outline) {
        glm::vec2 d = glm::abs(effectDistance);
        // Four diagonal copies make the outline, so with a shadow as well a visible glyph costs
        // six quads.
        for (glm::vec2 o :
             {glm::vec2(d.x, d.y), glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, -d.y)})
            emit(o, fx);
    }
    emit({0.f, 0.f}, c);
}

ENGINE_REGISTER(Text)
void Text::describe(Describe<Text>& d) {
    d.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("bold", &Text::bold)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .field("outline", &Text::outline)
        .field("shadow", &Text::shadow)
        .field("effectColor", &Text::effectColor)
        .field("effectDistance", &Text::effectDistance);
}

}  // namespace engine::ui
