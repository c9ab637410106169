#pragma once
// The scope picture drawn over the view while the rifle is zoomed: the black surround with
// its round window, the reticle and the range marks below the centre. It sits on the scope's
// canvas (always active) and makes the surround's sprite before anything draws; the rifle
// shows and hides the overlay object itself.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class ScopeOverlay : public engine::Behaviour {
public:
    // The name of the surround sprite: black outside a circle that fills the square.
    static constexpr const char* kSurround = "ScopeSurround";
    static void makeSprites();

    void awake() override { makeSprites(); }

    static void describe(engine::Describe<ScopeOverlay>& d) {}
};

}  // namespace game
