#pragma once
// An image kept on the CPU side (sprite atlas pages, glyph atlases). The widget renderer
// uploads it when `version` changes; headless runs never do. Glyphs and most sprites are white
// with only a coverage, so their atlases keep `alpha` alone (a quarter of the bytes, here and
// in the driver) and are sampled as white with that alpha.
#include <cstdint>
#include <vector>

namespace engine::ui {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // row 0 at the bottom, as GL reads it
    std::vector<uint8_t> alpha;  // instead of rgba: one byte a pixel, white with that alpha
    int version = 0;             // bumped on every change
    unsigned glTexture = 0;      // owned by the renderer
    int uploadedVersion = -1;

    uint8_t alphaAt(int x, int y) const {
        size_t i = size_t(y) * width + x;
        return alpha.empty() ? rgba[i * 4 + 3] : alpha[i];
    }
};

}  // namespace engine::ui
