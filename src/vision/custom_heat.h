#pragma once
// Custom heat sight: the night sight's amplification, grain and mask, shown on a heat ramp.
#include "vision/amplified_vision.h"

namespace game {

class CustomHeat : public AmplifiedVision {
public:
    static VisionEvent& onNightVisionEnabled;

    const char* shaderName() const override { return "Hidden/CustomHeat"; }
    VisionEvent& enabledEvent() const override { return onNightVisionEnabled; }
    static void describe(engine::Describe<CustomHeat>& d) { describeFields(d); }
};

}  // namespace game
