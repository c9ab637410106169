#include "vision/custom_heat.h"

namespace game {

VisionEvent CustomHeat::onNightVisionEnabled;

ENGINE_REGISTER(CustomHeat)

}  // namespace game
