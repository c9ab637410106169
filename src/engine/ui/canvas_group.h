#pragma once
// Fades and locks a whole branch of widgets: alpha multiplies into everything below,
// interactable false greys out every button below, blocksRaycasts false lets presses pass
// through to what lies underneath. Nested groups multiply.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void describe(Describe<CanvasGroup>& d);
};

// The combined effect of every enabled group from `go` up to its canvas.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject& go);

}  // namespace engine::ui
