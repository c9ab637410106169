#pragma once
// Makes every material of this object's renderer glow softly while custom heat sight is on.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/render/material.h"

namespace game {

class CustomHeatEventReceiver : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Material>> m_Material;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void OnThermalModeInit(bool enabled);
    void OnThermalMode2Init(bool enabled);  // the same glow; nothing listens with it

    static void describe(engine::Describe<CustomHeatEventReceiver>& d);

private:
    void takeMaterials();
    bool taken_ = false;
    int listener_ = 0;
};

}  // namespace game
