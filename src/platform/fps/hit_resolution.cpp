#include "platform/fps/hit_resolution.h"

#include "engine/data/prefab.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/physics_access.h"

namespace platform::fps {

bool traceRound(const engine::Ray& ray, float maxDistance, const engine::GameObject* shooter, Strike& out) {
    const engine::GameObject* passed = nullptr;  // a soldier the round went past
    for (int attempt = 0; attempt < 4; attempt++) {
        phys::Hit hit;
        if (!phys::raycast(ray, maxDistance, phys::defaultMask(), hit, shooter, passed)) return false;
        out.object = hit.object;
        out.point = hit.point;
        out.normal = hit.normal;
        out.zone = Zone::Body;
        if (auto* sd = hit.object->getComponentInParent<SoldierDamage>(); sd && !sd->dead) {
            Zone zone;
            glm::vec3 p;
            if (!sd->zoneAlong(ray, maxDistance, zone, p)) {
                passed = &sd->gameObject();
                continue;
            }
            out.zone = zone;
            if (glm::dot(p - ray.origin, ray.direction) > hit.distance) out.point = p;
        }
        return true;
    }
    return false;
}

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

void spawnImpact(const std::string& prefab, glm::vec3 point, glm::vec3 normal, float lifetime) {
    if (prefab.empty()) return;
    glm::quat facing(1.f, 0.f, 0.f, 0.f);
    if (auto* puff = engine::instantiate(prefab, point + normal * 0.02f, facing))
        engine::destroy(puff, lifetime);
}

}  // namespace platform::fps
