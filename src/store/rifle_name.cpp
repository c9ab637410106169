/*
 * Looks up a rifle's display name and mirrors the held weapon's name into a text. The text is
 * rewritten when the holder's weapon index changes, not every frame.
 */
#include "store/rifle_name.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "platform/fps/weapon_holder.h"

namespace game {

std::string RifleName::of(const engine::GameObject* weapon) {
    auto* name = weapon ? weapon->getComponent<RifleName>() : nullptr;
    return name ? name->displayName : std::string();
}

void RifleInHand::lateUpdate() {
    auto* holder = player ? player->getComponent<platform::fps::WeaponHolder>() : nullptr;
    int now = holder ? holder->currentWeapon : -1;
    // shown_ starts at -2, which differs from the -1 used without a holder, so the first frame
    // writes the text even then.
    if (now == shown_) return;
    shown_ = now;
    if (auto* text = getComponent<engine::ui::Text>())
        text->text = holder ? RifleName::of(holder->weaponObject(now)) : std::string();
}

ENGINE_REGISTER(RifleName)
void RifleName::describe(engine::Describe<RifleName>& d) {
    d.field("displayName", &RifleName::displayName);
}

ENGINE_REGISTER(RifleInHand)
void RifleInHand::describe(engine::Describe<RifleInHand>& d) {
    d.field("player", &RifleInHand::player);
}

}  // namespace game
