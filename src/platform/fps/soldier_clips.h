#pragma once
// The soldier figure's clips, made in code for the package's figure (Model/Hips with
// Spine1, Head, arms and legs): idle, walk, run, aim, fire and death.
namespace engine {
class Animation;
}

namespace platform::fps {

// Adds the clips the animation component does not have yet.
void addSoldierClips(engine::Animation& animation);

}  // namespace platform::fps
