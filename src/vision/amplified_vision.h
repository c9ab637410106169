#pragma once
// The light-amplifying sights (night vision and custom heat): both boost the dark parts of
// the picture, shimmer with grain from a noise texture and sit under the scope's round mask.
#include <memory>

#include "engine/render/texture.h"
#include "vision/vision_effect.h"

namespace game {

class AmplifiedVision : public VisionEffect {
public:
    std::shared_ptr<engine::Texture2D> _NoiseTex;
    std::shared_ptr<engine::Texture2D> _MaskTex;
    float _LuminanceThreshold = 0.3f;
    float _ColorAmplification = 6.f;
    float _LightTreshold = 0.2f;
    float _Zoom = 0.f;

    template <class T>
    static void describeFields(engine::Describe<T>& d) {
        d.field("shader", &T::shader)
            .field("_NoiseTex", &T::_NoiseTex)
            .field("_MaskTex", &T::_MaskTex)
            .field("_LuminanceThreshold", &T::_LuminanceThreshold)
            .field("_ColorAmplification", &T::_ColorAmplification)
            .field("_LightTreshold", &T::_LightTreshold)
            .field("_Zoom", &T::_Zoom);
    }

protected:
    void setProperties(engine::Material& m) override;
};

}  // namespace game
