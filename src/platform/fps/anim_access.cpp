#include "platform/fps/anim_access.h"

// Stand-in until the animation module lands.
namespace platform::fps::anim {

bool hasClip(engine::GameObject&, const std::string&) { return false; }
void crossFade(engine::GameObject&, const std::string&, float) {}
void play(engine::GameObject&, const std::string&) {}
bool isPlaying(engine::GameObject&, const std::string&) { return false; }

}  // namespace platform::fps::anim
