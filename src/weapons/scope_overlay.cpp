#include "weapons/scope_overlay.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/ui/sprite.h"

namespace game {

void ScopeOverlay::makeSprites() {
    if (engine::ui::Sprite::find(kSurround)) return;
    // A soft inner rim, as a real eyepiece's edge is never sharp.
    engine::ui::Sprite::draw(kSurround, 512, 512, [](glm::vec2 p) {
        float r = glm::length(p);
        return std::clamp((r - 0.93f) / 0.06f, 0.f, 1.f);
    });
}

ENGINE_REGISTER(ScopeOverlay)

}  // namespace game
