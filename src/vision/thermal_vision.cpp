#include "vision/thermal_vision.h"

namespace game {

// Never destroyed: soldiers still switch off their glow while the world is torn down at exit.
VisionEvent& ThermalVision::onThermalVisionEnabled = *new VisionEvent;

void ThermalVision::setProperties(engine::Material& m) {
    m.setFloat("_ColorAmplification", _ColorAmplification);
}

ENGINE_REGISTER(ThermalVision)
void ThermalVision::describe(engine::Describe<ThermalVision>& d) {
    d.field("shader", &ThermalVision::shader)
        .field("_ColorAmplification", &ThermalVision::_ColorAmplification);
}

}  // namespace game
