#pragma once
// The package's door to named-clip animation: soldiers' idle, walk, run, aim, fire and death
// clips and the camera's bob and sway. Objects without an animation component are skipped.
#include <string>

#include "engine/core/game_object.h"

namespace platform::fps::anim {

bool hasClip(engine::GameObject& go, const std::string& clip);
void crossFade(engine::GameObject& go, const std::string& clip, float seconds);
void play(engine::GameObject& go, const std::string& clip);
bool isPlaying(engine::GameObject& go, const std::string& clip);

}  // namespace platform::fps::anim
