#pragma once
// The store's details panel: the rifle on show drawn as four bars with their figures
// (damage of its round, zoom steps, rate of fire, magazine), each bar measured against the
// best rifle of the store, so a player sees why a dearer rifle is better. The figures are
// read from the rifle itself (its Gun and the round it fires), never copied into the menu.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class WeaponSelection;

struct RifleFigures {
    float damage = 0;     // hit points one body hit takes
    float zoomSteps = 0;  // steps of the scope
    float roundsPerMinute = 0;
    float magazine = 0;  // rounds in a full magazine
    bool valid = false;  // the object carries a rifle
};
// The figures of the rifle on `rifle` (its Gun component; the round's damage from the
// round's prefab). `valid` is false for an object without a Gun.
RifleFigures rifleFigures(engine::GameObject& rifle);

class RifleDetails : public engine::Behaviour {
public:
    engine::Ref<WeaponSelection> selection;
    // Per figure, in the order damage, zoom, rate of fire, magazine.
    std::vector<engine::Ref<engine::ui::Image>> bars;
    std::vector<engine::Ref<engine::ui::Text>> values;
    float fillSeconds = 0.35f;  // how long a bar takes to reach its new length

    void start() override;
    void update() override;
    // Shows the figures of the rifle the store has on show now.
    void Refresh();

    static void describe(engine::Describe<RifleDetails>& d);

private:
    engine::Component* shown_ = nullptr;
    std::array<float, 4> best_{};
};

}  // namespace game
