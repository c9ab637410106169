#pragma once
// Night sight: the picture amplified into grainy green under the scope's round mask.
#include "vision/amplified_vision.h"

namespace game {

class Nightvision : public AmplifiedVision {
public:
    static VisionEvent& onNightVisionEnabled;

    const char* shaderName() const override { return "Hidden/NightVision"; }
    VisionEvent& enabledEvent() const override { return onNightVisionEnabled; }
    static void describe(engine::Describe<Nightvision>& d) { describeFields(d); }
};

}  // namespace game
