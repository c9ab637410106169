#pragma once
// Touch look: how strongly a drag on the look pad turns the view. The player scales its
// touch-pad look (the action record's lookX/lookY) by `sensitivity`; the in-game
// sensitivity slider sets it.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class TouchLook : public engine::Behaviour {
public:
    float sensitivity = 1.f;

    static void describe(engine::Describe<TouchLook>& d);
};

}  // namespace platform::fps
