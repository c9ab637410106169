/*
 * Bakes a TrueType font into one coverage atlas and answers glyph and width queries from it.
 * Font::get loads the regular or bold font on first use; load fills the metrics, the atlas and the
 * glyph table together, and the queries need that table filled. Text is decoded to code points
 * before the lookup.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::ui {
namespace {
constexpr int kAtlas = 1024;
constexpr int kFirst = 32, kCount = 224;  // 32..255
}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // The top bits of the lead byte tell how many bytes follow, -1 for a byte that cannot
        // lead. For C3 A9, one follows: C3 leaves 3, and 3 << 6 | 0x29 is E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra && ok; k++) {
            unsigned char cc = s[i + k];
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the bad lead byte is skipped, so the next character survives: C3 followed by
            // 'A' gives U+FFFD and then 'A'.
            i++;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

bool Font::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font file " + path;
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The font info points into ttf without copying it, so the buffer must outlive the packing
    // below. The empty check comes first because the offset lookup reads the data.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "not a TrueType font: " + path;
        return false;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = asc * scale;
    descent_ = desc * scale;
    lineGap_ = gap * scale;

    std::vector<unsigned char> alpha(size_t(kAtlas) * kAtlas, 0);
    std::vector<stbtt_packedchar> chars(kCount);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlas, kAtlas, 0, 2, nullptr)) {
        error = "cannot pack glyphs of " + path;
        return false;
    }
    // Oversampling applies to ranges packed after this call, so it has to precede
    // stbtt_PackFontRange.
    stbtt_PackSetOversampling(&pc, 2, 2);
    stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, kFirst, kCount, chars.data());
    stbtt_PackEnd(&pc);

    // White glyphs with coverage in alpha; rows flipped so row 0 is the bottom.
    bitmap_.width = bitmap_.height = kAtlas;
    bitmap_.alpha.resize(alpha.size());
    for (int y = 0; y < kAtlas; y++)
        std::copy_n(&alpha[size_t(y) * kAtlas], kAtlas, &bitmap_.alpha[size_t(kAtlas - 1 - y) * kAtlas]);
    bitmap_.version++;

    glyphs_.assign(kCount, Glyph{});
    for (int i = 0; i < kCount; i++) {
        const stbtt_packedchar& p = chars[i];
        Glyph& g = glyphs_[i];
        // The packer counts rows from the top, so y0 and y1 trade places as well as being flipped:
        // rows 0 to 512 become v 0.5 to 1.
        g.uv = Rect{{p.x0 / float(kAtlas), 1.f - p.y1 / float(kAtlas)},
                    {p.x1 / float(kAtlas), 1.f - p.y0 / float(kAtlas)}};
        // The offsets are y down from the baseline; negating them makes the lower edge, yoff2, the
        // minimum.
        g.min = {p.xoff, -p.yoff2};
        g.max = {p.xoff2, -p.yoff};
        g.advance = p.xadvance;
    }
    return true;
}

const Font::Glyph& Font::glyph(uint32_t cp) const {
    if (cp >= uint32_t(kFirst) && cp < uint32_t(kFirst + kCount)) return glyphs_[cp - kFirst];
    // This indexes the table unchecked, so a font must have loaded successfully before glyphs are
    // asked for.
    return glyphs_['?' - kFirst];
}

float Font::lineWidth(const std::string& utf8, float size) const {
    float w = 0.f;
    for (uint32_t cp : decodeUtf8(utf8)) w += glyph(cp).advance;
    // Advances are in bake-size pixels, so at size 24 the sum is halved. No kerning is added.
    return w * size / kBakeSize;
}

Font* Font::get(bool bold) {
    struct Slot {
        std::unique_ptr<Font> font;
        bool tried = false;
    };
    static Slot slots[2];
    Slot& s = slots[bold ? 1 : 0];
    if (!s.tried) {
        // Set before loading, so a failed font is neither read nor logged again.
        s.tried = true;
        auto f = std::make_unique<Font>();
        std::string error;
        if (f->load(bold ? LONGSHOT_FONT_BOLD_PATH : LONGSHOT_FONT_PATH, error))
            s.font = std::move(f);
        else
            log::error("Text: ", error, "; texts will not be drawn");
    }
    return s.font.get();
}

}  // namespace engine::ui
