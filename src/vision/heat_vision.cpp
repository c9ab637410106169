#include "vision/heat_vision.h"

namespace game {

VisionEvent HeatVision::onHeatVisionEnabled;

void HeatVision::setProperties(engine::Material& m) {
    m.setFloat("_ColorAmplification", _ColorAmplification);
}

ENGINE_REGISTER(HeatVision)
void HeatVision::describe(engine::Describe<HeatVision>& d) {
    d.field("shader", &HeatVision::shader).field("_ColorAmplification", &HeatVision::_ColorAmplification);
}

}  // namespace game
