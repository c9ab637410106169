#pragma once
// A text in a rectangle: DejaVu Sans (or bold) at a size in canvas units, aligned in nine
// ways, wrapped at word boundaries or left on one line, with an optional dark outline or drop
// shadow so it stays readable over the 3D view. Lines that do not fit vertically still draw
// (no best fit).
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_enums.h"

namespace engine::ui {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.f;
    bool outline = false;
    bool shadow = false;
    glm::vec4 effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 effectDistance{1.f, -1.f};

    Text() { color = glm::vec4(0.196f, 0.196f, 0.196f, 1.f); }

    void populate(UiMesh& mesh, const RectLayout& layout, glm::vec4 c) override;
    // The lines as laid out in a rectangle this wide.
    std::vector<std::string> lines(float width) const;

    static void describe(Describe<Text>& d);
};

}  // namespace engine::ui
