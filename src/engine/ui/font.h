#pragma once
// The widget fonts: DejaVu Sans and DejaVu Sans Bold (LONGSHOT_FONT_PATH,
// LONGSHOT_FONT_BOLD_PATH), read with stb_truetype and packed once into a glyph atlas at
// 48 pixels with 2x oversampling; texts of every size sample that atlas. Latin-1 is packed;
// other characters draw as '?'.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/bitmap.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Font {
public:
    static constexpr float kBakeSize = 48.f;

    struct Glyph {
        Rect uv;             // in the atlas, 0..1
        glm::vec2 min, max;  // quad relative to the pen on the baseline, y up, at kBakeSize
        float advance = 0.f;
    };

    // The regular or bold font; nullptr when its file cannot be read (logged once).
    static Font* get(bool bold);

    const Glyph& glyph(uint32_t codepoint) const;
    float ascent() const { return ascent_; }    // at kBakeSize, positive
    float descent() const { return descent_; }  // at kBakeSize, negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    Bitmap& bitmap() { return bitmap_; }

    // Width of a line of UTF-8 text at the given font size.
    float lineWidth(const std::string& utf8, float size) const;

    bool load(const std::string& path, std::string& error);

private:
    std::vector<Glyph> glyphs_;  // codepoints 32..255, then '?'
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    Bitmap bitmap_;
};

// UTF-8 to code points; broken sequences become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s);

}  // namespace engine::ui
