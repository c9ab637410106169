#include "vision/heat_vision.h"

namespace game {

// Never destroyed: soldiers still switch off their glow while the world is torn down at exit.
VisionEvent& HeatVision::onHeatVisionEnabled = *new VisionEvent;

void HeatVision::setProperties(engine::Material& m) {
    m.setFloat("_ColorAmplification", _ColorAmplification);
}

ENGINE_REGISTER(HeatVision)
void HeatVision::describe(engine::Describe<HeatVision>& d) {
    d.field("shader", &HeatVision::shader).field("_ColorAmplification", &HeatVision::_ColorAmplification);
}

}  // namespace game
