#pragma once
// A sprite in a rectangle: simple (stretched), sliced (the sprite's borders keep their size,
// so panels and buttons of any size keep round corners) or filled (a share of the image by
// fillAmount: horizontally from the left or right, vertically, or radially around the centre,
// as the reload and health bars and the countdown ring use).
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_enums.h"

namespace engine::ui {

class Image : public Graphic {
public:
    std::string sprite = "White";
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    // 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void populate(UiMesh& mesh, const RectLayout& layout, glm::vec4 c) override;
    // The sprite drawn (falls back to "White" with one error in the log for an unknown name).
    const Sprite* resolvedSprite();

    static void describe(Describe<Image>& d);

private:
    std::string warned_;
};

}  // namespace engine::ui
