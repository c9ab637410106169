#pragma once
// What the four sight modes of the rifle (thermal, heat, night and custom heat) share: each
// is a screen effect on the player's camera that runs every rendered frame through its own
// screen shader while the behaviour is enabled. Switching the behaviour on or off is the
// switch of the mode, and every switch is announced on the mode's own process-wide event so
// that soldiers and other warm things can change their look.
#include <memory>
#include <string>

#include "engine/data/event.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine {
// Scene files name a shader by its name ("Hidden/NightVision").
template <>
struct Codec<std::shared_ptr<Shader>> {
    static json write(const std::shared_ptr<Shader>& s) { return s ? json(s->name()) : json(nullptr); }
    static void read(const json& j, std::shared_ptr<Shader>& s, ReadContext& c);
};
}  // namespace engine

namespace game {

using VisionEvent = engine::BasicEvent<bool>;

class VisionEffect : public engine::ImageEffect {
public:
    // The screen shader; looked up by the mode's name at scene start when not set.
    std::shared_ptr<engine::Shader> shader;

    // The effect's material, made from `shader` on first use and kept until the mode is
    // switched off.
    engine::Material* material();
    bool hasMaterial() const { return m_Material != nullptr; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;
    void warmUp(engine::RenderTexture& source, engine::RenderTexture* destination) override;

    // The name the mode's shader is found by.
    virtual const char* shaderName() const = 0;
    // The mode's own event.
    virtual VisionEvent& enabledEvent() const = 0;

protected:
    // Puts the mode's fields on the material under their property names.
    virtual void setProperties(engine::Material& m) = 0;

private:
    std::shared_ptr<engine::Material> m_Material;
};

}  // namespace game
