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

namespace {
FirstPersonPlayer* thePlayer() {
    engine::GameObject* go = engine::GameObject::findWithTag("Player");
    return go ? go->getComponent<FirstPersonPlayer>() : nullptr;
}
}  // namespace

bool deliverHit(engine::GameObject& struck, const HitInfo& hit) {
    if (auto* sd = struck.getComponentInParent<SoldierDamage>()) {
        const bool wasAlive = !sd->dead;
        sd->takeHit(hit);
        // The player's hit marker: only a round that found a living soldier counts.
        if (hit.fromPlayer && wasAlive)
            if (FirstPersonPlayer* p = thePlayer()) p->NoteStrike(int(hit.zone), sd->dead);
        return true;
    }
    if (auto* p = struck.getComponentInParent<FirstPersonPlayer>()) {
        p->TakeHit(hit.damage, hit.direction);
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
