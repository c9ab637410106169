#include "platform/fps/hit_resolution.h"

#include "engine/data/prefab.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/physics_access.h"

namespace platform::fps {

bool traceRound(const engine::Ray& ray, float maxDistance, const engine::GameObject* shooter, Strike& out,
                bool passSoldiers) {
    for (const phys::Hit& hit : phys::raycastAll(ray, maxDistance, phys::defaultMask())) {
        if (phys::isUnder(hit.object, shooter)) continue;
        out.object = hit.object;
        out.point = hit.point;
        out.normal = hit.normal;
        out.zone = Zone::Body;
        if (auto* sd = hit.object->getComponentInParent<SoldierDamage>()) {
            if (passSoldiers) continue;
            if (!sd->dead) {
                // The movement capsule only says a soldier is near the line: the round
                // strikes where it passes one of his zones, or flies on past him.
                Zone zone;
                glm::vec3 p;
                if (!sd->zoneAlong(ray, maxDistance, zone, p)) continue;
                out.zone = zone;
                if (glm::dot(p - ray.origin, ray.direction) > hit.distance) out.point = p;
            }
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
