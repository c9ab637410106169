#pragma once
// The textures the light-amplifying sights draw with, made in code when the game starts and
// found by name like any other texture: "NightVisionNoise", the tube's grain (grey noise
// that tiles), and "ScopeMask", the scope's round field of view (white inside a circle with a
// soft rim, black outside).
#include <memory>

#include "engine/render/texture.h"

namespace game::vision {

std::shared_ptr<engine::Texture2D> noiseTexture();
std::shared_ptr<engine::Texture2D> scopeMaskTexture();

}  // namespace game::vision
