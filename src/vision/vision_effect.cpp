#include "vision/vision_effect.h"

#include "engine/core/log.h"

namespace engine {
void Codec<std::shared_ptr<Shader>>::read(const json& j, std::shared_ptr<Shader>& s, ReadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        s = nullptr;
        return;
    }
    if (!j.is_string()) c.fail("expected a shader name, got " + j.dump());
    const std::string name = j.get<std::string>();
    if (!validAssetPath(name)) c.fail("\"" + name + "\" is not a shader name");
    s = Shader::find(name);
    if (!s) c.fail("no shader named \"" + name + "\"");
}
}  // namespace engine

namespace game {

void VisionEffect::start() {
    if (!engine::SystemInfo::supportsImageEffects()) {
        engine::log::info(typeName(), ": this device has no screen effects, the mode stays off");
        setEnabled(false);
        return;
    }
    if (!shader) shader = engine::Shader::find(shaderName());
    if (!shader || !shader->isSupported()) {
        engine::log::error(typeName(), ": shader \"", shaderName(), "\" is missing or cannot run here");
        setEnabled(false);
    }
}

engine::Material* VisionEffect::material() {
    if (!m_Material) {
        m_Material = std::make_shared<engine::Material>(shader);
        // Made for this camera alone: never part of a scene or a saved material.
        m_Material->name = std::string(shaderName()) + " (effect)";
    }
    return m_Material.get();
}

void VisionEffect::onRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) {
    if (!shader) {  // switched on before the scene started: nothing to draw with yet
        engine::Graphics::blit(&source, destination);
        return;
    }
    engine::Material& m = *material();
    setProperties(m);
    engine::Graphics::blit(&source, destination, &m);
}

// A material of the moment, so the mode's own (made on first use, gone when switched off) is
// neither made nor kept.
void VisionEffect::warmUp(engine::RenderTexture& source, engine::RenderTexture* destination) {
    std::shared_ptr<engine::Shader> s = shader ? shader : engine::Shader::find(shaderName());
    if (!s || !s->isSupported()) return;
    engine::Material m(s);
    setProperties(m);
    engine::Graphics::blit(&source, destination, &m);
}

void VisionEffect::onEnable() {
    enabledEvent().invoke(true);
}

void VisionEffect::onDisable() {
    m_Material.reset();
    enabledEvent().invoke(false);
}

}  // namespace game
