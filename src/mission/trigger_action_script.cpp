/*
 * Filters collider contacts by tag and turns those that pass into scene events, after which the
 * object may switch itself off. Separately, UpdatePointText() steps text_Index through PointText
 * and writes the new page into the hint panel. describe() registers the fields and the page method
 * by name.
 */
#include "mission/trigger_action_script.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"

namespace game {

// The tag must equal an entry of the list exactly; with an empty list nothing activates the
// trigger.
bool TriggerActionScript::activates(engine::Collider& other) const {
    return std::find(activatorTags.begin(), activatorTags.end(), other.gameObject().tag()) !=
           activatorTags.end();
}

void TriggerActionScript::onTriggerEnter(engine::Collider& other) {
    if (!activates(other)) return;
    TriggerEnterEvents.invoke();
    // Comes after invoke(), so the event is raised before the object goes inactive.
    if (disableOnTriggerEnter) gameObject().setActive(false);
}

void TriggerActionScript::onTriggerExit(engine::Collider& other) {
    if (!activates(other)) return;
    TriggerExitEvents.invoke();
    if (disableOnTriggerExit) gameObject().setActive(false);
}

void TriggerActionScript::UpdatePointText() {
    // The cast to int matters for an empty list: 0 - 1 gives -1 and the method returns, where an
    // unsigned size would wrap around. With three pages and a start at 0, the presses show index
    // 1, then 2, then change nothing.
    if (text_Index >= int(PointText.size()) - 1) return;  // the last page: nothing more
    text_Index++;
    if (!PointUI) {
        engine::log::error("TriggerActionScript ", gameObject().name(), ": no hint panel");
        return;
    }
    engine::GameObject* page = PointUI->findChild("PointText");
    engine::ui::Text* text = page ? page->getComponent<engine::ui::Text>() : nullptr;
    if (text)
        text->text = PointText[text_Index];
    else
        engine::log::error("TriggerActionScript: the hint panel has no PointText text");
    if (text_Index == int(PointText.size()) - 1)
        if (engine::GameObject* next = PointUI->findChild("Next")) next->setActive(false);
}

ENGINE_REGISTER(TriggerActionScript)
void TriggerActionScript::describe(engine::Describe<TriggerActionScript>& d) {
    d.field("PointUI", &TriggerActionScript::PointUI)
        .field("PointText", &TriggerActionScript::PointText)
        .field("text_Index", &TriggerActionScript::text_Index)
        .field("activatorTags", &TriggerActionScript::activatorTags)
        .field("TriggerEnterEvents", &TriggerActionScript::TriggerEnterEvents)
        .field("disableOnTriggerEnter", &TriggerActionScript::disableOnTriggerEnter)
        .field("TriggerExitEvents", &TriggerActionScript::TriggerExitEvents)
        .field("disableOnTriggerExit", &TriggerActionScript::disableOnTriggerExit)
        .method("UpdatePointText", &TriggerActionScript::UpdatePointText);
}

}  // namespace game
