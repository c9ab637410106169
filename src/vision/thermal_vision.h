#pragma once
// Thermal sight: the picture on a cold-to-hot palette, in which glowing bodies burn white.
#include "vision/vision_effect.h"

namespace game {

class ThermalVision : public VisionEffect {
public:
    static VisionEvent& onThermalVisionEnabled;
    float _ColorAmplification = 0.6f;

    const char* shaderName() const override { return "Hidden/ThermalVision"; }
    VisionEvent& enabledEvent() const override { return onThermalVisionEnabled; }
    static void describe(engine::Describe<ThermalVision>& d);

protected:
    void setProperties(engine::Material& m) override;
};

}  // namespace game
