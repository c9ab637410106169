#pragma once
// Camera image effects of the package. NightVisionFilter: the picture brightened, washed
// green, with grain and a dark rim, as through an image intensifier. MotionBlur: each frame
// blended with what came before, so fast turns smear. Both act only while enabled; their
// materials are made on first use and let go when disabled.
#include <memory>

#include "engine/render/image_effect.h"

namespace platform::fps {

class NightVisionFilter : public engine::ImageEffect {
public:
    float brightness = 2.2f;
    glm::vec3 tint{0.25f, 1.f, 0.3f};
    float grain = 0.08f;
    float vignette = 0.6f;

    void onRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;
    void warmUp(engine::RenderTexture& source, engine::RenderTexture* destination) override;
    void onDisable() override;
    static void describe(engine::Describe<NightVisionFilter>& d);

private:
    std::shared_ptr<engine::Material> material_;
    float frame_ = 0.f;
};

class MotionBlur : public engine::ImageEffect {
public:
    float blurAmount = 0.6f;  // share of the previous frames kept, 0..0.95

    void onRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;
    void warmUp(engine::RenderTexture& source, engine::RenderTexture* destination) override;
    void onDisable() override;
    static void describe(engine::Describe<MotionBlur>& d);

private:
    std::shared_ptr<engine::Material> material_;
    std::shared_ptr<engine::RenderTexture> history_;
};

}  // namespace platform::fps
