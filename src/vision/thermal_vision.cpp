#include "vision/thermal_vision.h"

namespace game {

VisionEvent ThermalVision::onThermalVisionEnabled;

void ThermalVision::setProperties(engine::Material& m) {
    m.setFloat("_ColorAmplification", _ColorAmplification);
}

ENGINE_REGISTER(ThermalVision)
void ThermalVision::describe(engine::Describe<ThermalVision>& d) {
    d.field("shader", &ThermalVision::shader)
        .field("_ColorAmplification", &ThermalVision::_ColorAmplification);
}

}  // namespace game
