#pragma once
// An RGBA image kept on the CPU side (sprite atlas pages, glyph atlases). The widget
// renderer uploads it when `version` changes; headless runs never do.
#include <cstdint>
#include <vector>

namespace engine::ui {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row 0 at the bottom, as GL reads it
    int version = 0;            // bumped on every change
    unsigned glTexture = 0;     // owned by the renderer
    int uploadedVersion = -1;
};

}  // namespace engine::ui
