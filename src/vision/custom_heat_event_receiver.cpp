/*
 * Turns the custom heat sight's on and off events into an emission colour on this object's
 * materials. The listener is held from enable to disable. The materials are taken at start or at
 * the first event, if that comes sooner.
 */
#include "vision/custom_heat_event_receiver.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "vision/custom_heat.h"

namespace game {

void CustomHeatEventReceiver::takeMaterials() {
    // Set even when no renderer is found, so later events do not search and log again.
    taken_ = true;
    // Our bodies are drawn by plain mesh renderers with one material per submesh.
    auto* r = getComponent<engine::MeshRenderer>();
    if (!r) {
        engine::log::error("CustomHeatEventReceiver on ", gameObject().name(), " has no renderer to glow");
        return;
    }
    // Must come before sharedMaterials(), or the list would hold materials that other objects also
    // draw with.
    r->materials();  // this renderer's own instances
    m_Material = r->sharedMaterials();
}

void CustomHeatEventReceiver::start() {
    takeMaterials();
}

void CustomHeatEventReceiver::onEnable() {
    listener_ = CustomHeat::onNightVisionEnabled.addListener([this](bool on) { OnThermalModeInit(on); });
}

void CustomHeatEventReceiver::onDisable() {
    CustomHeat::onNightVisionEnabled.removeListener(listener_);
}

void CustomHeatEventReceiver::OnThermalModeInit(bool enabled) {
    if (!taken_) takeMaterials();  // switched on before this object's start
    // Off writes black, not the emission the material had before.
    const glm::vec4 c = enabled ? glm::vec4(0.7f) : glm::vec4(0.f, 0.f, 0.f, 1.f);
    for (auto& m : m_Material)
        if (m) m->setColor("_EmissionColor", c);
}

void CustomHeatEventReceiver::OnThermalMode2Init(bool enabled) {
    OnThermalModeInit(enabled);
}

ENGINE_REGISTER(CustomHeatEventReceiver)
void CustomHeatEventReceiver::describe(engine::Describe<CustomHeatEventReceiver>& d) {
    d.method("OnThermalModeInit", &CustomHeatEventReceiver::OnThermalModeInit)
        .method("OnThermalMode2Init", &CustomHeatEventReceiver::OnThermalMode2Init);
}

}  // namespace game
