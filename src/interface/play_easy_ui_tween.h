#pragma once
// Opens (or closes) its panel's open/close tween once, when the scene starts: decorations
// that slide or fade in by themselves as a screen appears.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class PlayEasyUITween : public engine::Behaviour {
public:
    void start() override;

    static void describe(engine::Describe<PlayEasyUITween>& d);
};

// Toggles the open/close tween on `go`; false (and a log line) when it has none.
bool toggleUITweenOf(engine::GameObject& go, const char* who);

}  // namespace game
