#pragma once
// The name a rifle goes by in the store and on the mission's HUD, kept on the rifle itself
// so that both show the same words.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class RifleName : public engine::Behaviour {
public:
    std::string displayName;

    // The name on `weapon`, or "" when it has none.
    static std::string of(const engine::GameObject* weapon);

    static void describe(engine::Describe<RifleName>& d);
};

// On a HUD text: the name of the weapon in the player's hands, kept up to date as the
// player switches. Empty-handed (or a weapon without a name) it shows nothing.
class RifleInHand : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> player;  // carries the weapon holder

    // After the frame's updates and sequences, so a switch finished this frame shows at once.
    void lateUpdate() override;

    static void describe(engine::Describe<RifleInHand>& d);

private:
    int shown_ = -2;
};

}  // namespace game
