#pragma once
// Makes its object unique and lasting: the first copy survives scene loads, a copy brought
// by a later load of its scene removes itself when that scene starts.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class MakeObjectSingleton : public engine::Behaviour {
public:
    static engine::Ref<MakeObjectSingleton> instance;

    void start() override;

    static void describe(engine::Describe<MakeObjectSingleton>& d);
};

}  // namespace game
