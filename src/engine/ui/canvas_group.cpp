/*
 * Folds the canvas groups above an object into one alpha and two flags.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine::ui {

// Starts at the object itself and climbs to the root. Alphas 0.5 and 0.5 give 0.25, and a single
// false flag wins; disabled groups change nothing.
GroupState groupStateOf(const GameObject& go) {
    GroupState s;
    for (const GameObject* o = &go; o; o = o->parent())
        for (auto* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= glm::clamp(g->alpha, 0.f, 1.f);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    return s;
}

ENGINE_REGISTER(CanvasGroup)
void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine::ui
