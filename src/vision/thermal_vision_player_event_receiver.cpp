/*
 * Answers the events of two sights, thermal and heat, with the emission colour of one material.
 * Both handlers lead to glow(), which takes the material itself if start has not done so yet.
 * Listeners are held only between enable and disable.
 */
#include "vision/thermal_vision_player_event_receiver.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "vision/heat_vision.h"
#include "vision/thermal_vision.h"

namespace game {

namespace {
const glm::vec4 kHot(5.f, 5.f, 5.f, 5.f);
const glm::vec4 kBlack(0.f, 0.f, 0.f, 1.f);
}  // namespace

void ThermalVisionPlayerEventReceiver::takeMaterial() {
    auto* r = getComponent<engine::MeshRenderer>();
    // m_Material stays null here, so glow() looks for a renderer again at the next event.
    if (!r) {
        engine::log::error("ThermalVisionPlayerEventReceiver on ", gameObject().name(),
                           " has no renderer to glow");
        return;
    }
    r->material();  // this renderer's own instance, so only this object glows
    // Only the first material is kept; on a renderer with several, the others do not change.
    // front() needs a non-empty list.
    m_Material = r->sharedMaterials().front();
}

void ThermalVisionPlayerEventReceiver::start() {
    takeMaterial();
}

void ThermalVisionPlayerEventReceiver::onEnable() {
    // The callback captures `this` and the event is never destroyed, so the id is kept for
    // onDisable to remove it.
    thermalListener_ =
        ThermalVision::onThermalVisionEnabled.addListener([this](bool on) { OnThermalModeInit(on); });
    heatListener_ = HeatVision::onHeatVisionEnabled.addListener([this](bool on) { OnThermalMode2Init(on); });
}

void ThermalVisionPlayerEventReceiver::onDisable() {
    ThermalVision::onThermalVisionEnabled.removeListener(thermalListener_);
    HeatVision::onHeatVisionEnabled.removeListener(heatListener_);
}

// The last event wins, as active sights are not counted: thermal on, heat on, thermal off ends
// black. A palette change must therefore send its off before its on.
void ThermalVisionPlayerEventReceiver::glow(bool on) {
    // A sight switched on in the same frame this object appeared comes before its start:
    // take the material now rather than miss the switch.
    if (!m_Material) takeMaterial();
    if (m_Material) m_Material->setColor("_EmissionColor", on ? kHot : kBlack);
}

void ThermalVisionPlayerEventReceiver::OnThermalModeInit(bool enabled) {
    glow(enabled);
}
void ThermalVisionPlayerEventReceiver::OnThermalMode2Init(bool enabled) {
    glow(enabled);
}

ENGINE_REGISTER(ThermalVisionPlayerEventReceiver)
void ThermalVisionPlayerEventReceiver::describe(engine::Describe<ThermalVisionPlayerEventReceiver>& d) {
    d.method("OnThermalModeInit", &ThermalVisionPlayerEventReceiver::OnThermalModeInit)
        .method("OnThermalMode2Init", &ThermalVisionPlayerEventReceiver::OnThermalMode2Init);
}

}  // namespace game
