#include "vision/amplified_vision.h"

namespace game {

void AmplifiedVision::setProperties(engine::Material& m) {
    // Empty textures are passed as they are: the renderer samples them as white, so a sight
    // without grain or mask still shows.
    m.setTexture("_NoiseTex", _NoiseTex);
    m.setTexture("_MaskTex", _MaskTex);
    m.setFloat("_LuminanceThreshold", _LuminanceThreshold);
    m.setFloat("_ColorAmplification", _ColorAmplification);
    m.setFloat("_LightTreshold", _LightTreshold);  // the shaders' own spelling
    m.setFloat("_Zoom", _Zoom);
}

}  // namespace game
