#pragma once
// Makes this object glow while thermal or heat sight is on: the soldiers' bodies burn white
// in those views. The glow is the emission colour of this object's own material.
#include <memory>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/render/material.h"

namespace game {

class ThermalVisionPlayerEventReceiver : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> m_Material;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void OnThermalModeInit(bool enabled);   // thermal sight switched
    void OnThermalMode2Init(bool enabled);  // heat sight switched

    static void describe(engine::Describe<ThermalVisionPlayerEventReceiver>& d);

private:
    void takeMaterial();
    void glow(bool on);
    int thermalListener_ = 0, heatListener_ = 0;
};

}  // namespace game
