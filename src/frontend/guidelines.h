#pragma once
// A trigger volume that shows a guide (an arrow, a sign) when the player walks into it.
// The guide stays up once shown.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class guidelines : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> guide;

    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Describe<guidelines>& d);
};

}  // namespace game
