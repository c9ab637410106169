#include "vision/nightvision.h"

namespace game {

VisionEvent Nightvision::onNightVisionEnabled;

ENGINE_REGISTER(Nightvision)

}  // namespace game
