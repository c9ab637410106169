#include "vision/nightvision.h"

namespace game {

// Never destroyed: soldiers still switch off their glow while the world is torn down at exit.
VisionEvent& Nightvision::onNightVisionEnabled = *new VisionEvent;

ENGINE_REGISTER(Nightvision)

}  // namespace game
