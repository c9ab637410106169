#pragma once
// A trigger volume that raises scene events as the player walks in and out, optionally
// hiding itself after use, and pages through the hint texts of its hint panel.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "mission/custom_event.h"

namespace engine {
class Collider;
}

namespace game {

class TriggerActionScript : public engine::Behaviour {
public:
    using TriggerEvents = CustomEvent;

    engine::Ref<engine::GameObject> PointUI;  // children "PointText" (a text) and "Next" (a button)
    std::vector<std::string> PointText;
    int text_Index = 0;
    std::vector<std::string> activatorTags;
    TriggerEvents TriggerEnterEvents;
    bool disableOnTriggerEnter = false;
    TriggerEvents TriggerExitEvents;
    bool disableOnTriggerExit = false;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    // The hint panel's "Next" button: the next page; "Next" goes away on the last one.
    void UpdatePointText();

    static void describe(engine::Describe<TriggerActionScript>& d);

private:
    bool activates(engine::Collider& other) const;
};

}  // namespace game
