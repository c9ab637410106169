#pragma once
// Carries the level chosen last in the menu across scene loads. Its object sits in the
// menu scene; the first copy stays for the whole run and later copies (the menu loaded
// again) remove themselves at once.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class LevelContainer : public engine::Behaviour {
public:
    static engine::Ref<LevelContainer> instance;
    int currentLevel = 0;

    void awake() override;

    static void describe(engine::Describe<LevelContainer>& d);
};

}  // namespace game
