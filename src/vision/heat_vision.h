#pragma once
// Heat sight: the second thermal palette (blue through green and yellow to red-hot).
#include "vision/vision_effect.h"

namespace game {

class HeatVision : public VisionEffect {
public:
    static VisionEvent& onHeatVisionEnabled;
    float _ColorAmplification = 0.4f;

    const char* shaderName() const override { return "Hidden/ThermalVision2"; }
    VisionEvent& enabledEvent() const override { return onHeatVisionEnabled; }
    static void describe(engine::Describe<HeatVision>& d);

protected:
    void setProperties(engine::Material& m) override;
};

}  // namespace game
