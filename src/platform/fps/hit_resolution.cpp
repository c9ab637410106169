#include "platform/fps/hit_resolution.h"

#include "platform/fps/first_person_player.h"

namespace platform::fps {

bool deliverHit(engine::GameObject& struck, const HitInfo& hit) {
    if (auto* sd = struck.getComponentInParent<SoldierDamage>()) {
        sd->takeHit(hit);
        return true;
    }
    if (auto* p = struck.getComponentInParent<FirstPersonPlayer>()) {
        p->ApplyDamage(hit.damage);
        return true;
    }
    return false;
}

}  // namespace platform::fps
