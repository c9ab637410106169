#pragma once
// An image kept on the CPU side (sprite atlas pages, glyph atlases). The widget renderer
// uploads it when `version` changes; headless runs never do. Glyphs are white with only a
// coverage, so a glyph atlas keeps `alpha` alone (a quarter of the bytes, here and in the
// driver) and is sampled as white with that alpha.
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
};

}  // namespace engine::ui
