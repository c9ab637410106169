#pragma once
// The automation driver's "aim": turns the player's look, as a player would, until the
// centre of the screen lies on an object's centre. Registered at start-up; tests call
// registerAimCommand() themselves.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"

namespace platform::fps {

void registerAimCommand();
// Where "aim" points: the middle of the object's colliders, else of its mesh renderers,
// else its position.
glm::vec3 aimPoint(engine::GameObject& target);

}  // namespace platform::fps
