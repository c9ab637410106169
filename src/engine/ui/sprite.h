#pragma once
// Sprites: named pieces of a shared atlas. The game's own icons and frames are drawn in code
// at start in one flat style (white, rounded, soft-edged, so that a tint colours them);
// other modules add theirs by pixels or by a coverage function.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/ui/bitmap.h"
#include "engine/ui/rect.h"

namespace engine::ui {

struct Sprite {
    std::string name;
    int page = 0;           // atlas page
    Rect uv;                // in the page, 0..1
    glm::vec2 size{0.f};    // pixels
    glm::vec4 border{0.f};  // 9-slice borders in pixels: left, bottom, right, top

    // nullptr when no sprite has that name.
    static const Sprite* find(const std::string& name);
    // RGBA pixels, row 0 at the bottom. Replaces a sprite of the same name.
    static const Sprite* add(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                             glm::vec4 border = glm::vec4(0.f));
    // A white sprite whose alpha is `coverage(p)` for p in -1..1 across the image (y up).
    static const Sprite* draw(const std::string& name, int width, int height,
                              const std::function<float(glm::vec2 p)>& coverage,
                              glm::vec4 border = glm::vec4(0.f));
    static std::vector<std::string> names();

    static Bitmap& pageBitmap(int page);
    static int pageCount();
};

}  // namespace engine::ui
