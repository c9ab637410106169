#pragma once
// The menu's plain list of missions: one button per mission, open up to the last unlocked
// one. Choosing a mission records it in the level container (the result screens report it)
// and loads its scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class MissionSelect : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ui::Button>> missionButtons;  // entry 0 is mission 1
    engine::Ref<engine::ui::Text> coinsText;

    void start() override;
    void StartMission(int level);

    static void describe(engine::Describe<MissionSelect>& d);
};

}  // namespace game
