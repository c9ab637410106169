#include "vision/custom_heat.h"

namespace game {

// Never destroyed: soldiers still switch off their glow while the world is torn down at exit.
VisionEvent& CustomHeat::onNightVisionEnabled = *new VisionEvent;

ENGINE_REGISTER(CustomHeat)

}  // namespace game
