/*
 * Resolves where a ray strikes a soldier, and turns damage into lost hit points and a single
 * death. ApplyDamage builds a plain hit for takeHit, which scales it by zone, may alert the AI and
 * calls die once the points run out. That tells the listener, stops the AI and the character, and
 * starts Fall as a coroutine.
 */
#include "platform/fps/soldier_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "platform/fps/anim_access.h"
#include "platform/fps/death_listener.h"
#include "platform/fps/physics_access.h"
#include "platform/fps/slow_motion_death.h"
#include "platform/fps/soldier_ai.h"

namespace platform::fps {

ENGINE_REGISTER(HitZone)
void HitZone::describe(engine::Describe<HitZone>& d) {
    d.field("zone", &HitZone::zone).field("radius", &HitZone::radius);
}

bool SoldierDamage::zoneAlong(const engine::Ray& ray, float maxDistance, Zone& zone, glm::vec3& point) const {
    auto zones = gameObject().getComponentsInChildren<HitZone>();
    if (zones.empty()) {
        zone = Zone::Body;
        point = ray.origin;
        return true;
    }
    // Shrinks to the nearest entry found so far, so the order of the children does not decide
    // which zone wins. When nothing is struck, zone and point keep the caller's values.
    float best = maxDistance;
    bool found = false;
    for (HitZone* z : zones) {
        // Ray against the zone's sphere.
        glm::vec3 c = z->transform().position();
        glm::vec3 oc = ray.origin - c;
        // The quadratic has no squared-length term, so the direction must be of unit length. From
        // 10 m straight at a 0.2 m sphere: b = -10, cc = 99.96, disc = 0.04, t = 9.8.
        float b = glm::dot(oc, ray.direction);
        float cc = glm::dot(oc, oc) - z->radius * z->radius;
        float disc = b * b - cc;
        if (disc < 0.f) continue;
        float t = -b - std::sqrt(disc);
        if (t < 0.f) t = 0.f;  // starting inside the sphere
        if (t > best) continue;
        best = t;
        zone = z->zone;
        found = true;
    }
    if (found) point = ray.at(best);
    return found;
}

void SoldierDamage::ApplyDamage(float amount) {
    // Zone and fromPlayer keep their defaults, so this neither alerts the AI nor starts slow
    // motion.
    HitInfo h;
    h.damage = amount;
    h.point = transform().position() + glm::vec3(0.f, 1.2f, 0.f);
    h.direction = transform().forward();
    takeHit(h);
}

void SoldierDamage::takeHit(const HitInfo& hit) {
    if (dead || hit.damage <= 0.f) return;
    // With the default values 25 damage to the head takes all 100 points, to the body only 25.
    float mult = hit.zone == Zone::Head ? headMultiplier : bodyMultiplier;
    hitPoints -= hit.damage * mult;
    // A soldier that is shot knows where the player is.
    if (hit.fromPlayer)
        if (auto* ai = gameObject().getComponent<SoldierAI>(); ai && ai->enabled()) ai->alert();
    if (hitPoints <= 0.f) die(hit);
}

void SoldierDamage::die(const HitInfo& fatal) {
    // Set before the listener runs, so damage dealt from inside OnDeath cannot start a second
    // death.
    dead = true;
    engine::log::info("soldier ", gameObject().name(), " killed");
    // The game's rules run first (kill count, the marker, its slow-motion choice)...
    for (auto& c : gameObject().components())
        if (auto* l = dynamic_cast<DeathListener*>(c.get()); l && !c->destroyed()) {
            l->OnDeath();
            break;
        }
    // ...then the package's own death.
    float draw = engine::Random::value();
    // The test above 0 matters because a draw of exactly 0 would otherwise pass with the chance at
    // 0.
    if (fatal.fromPlayer && sloMoDeathChance > 0.f && draw <= sloMoDeathChance)
        SlowMotionDeath::begin(&gameObject(), fatal.point, fatal.direction, sloMoTimeScale, sloMoDuration);
    if (auto* ai = gameObject().getComponent<SoldierAI>()) ai->setEnabled(false);
    phys::disableCharacter(gameObject());
    // OnDeath may have deactivated the object, and then no fall is started.
    if (gameObject().activeInHierarchy()) startSequence("Fall", Fall());
}

engine::Task SoldierDamage::Fall() {
    engine::GameObject* model = gameObject().child(0);
    if (model && anim::hasClip(*model, deathClip)) {
        anim::crossFade(*model, deathClip, 0.1f);
        co_return;
    }
    // No death clip: the figure tips over backwards about its feet and stays down.
    if (!model) co_return;
    glm::quat from = model->transform().localRotation();
    glm::quat to = from * engine::Transform::eulerToQuat({-88.f, 0.f, 0.f});
    const float fallTime = 0.7f;
    for (float t = 0.f; t < fallTime;) {
        co_await engine::next_frame();
        t += engine::Time::deltaTime();
        // Capped at 1 so a long last frame ends exactly on the final pose. Squaring makes the fall
        // gather speed: halfway through the time he has tipped 22 of the 88 degrees.
        float k = std::min(1.f, t / fallTime);
        model->transform().setLocalRotation(glm::slerp(from, to, k * k));
    }
}

ENGINE_REGISTER(SoldierDamage)
void SoldierDamage::describe(engine::Describe<SoldierDamage>& d) {
    d.field("hitPoints", &SoldierDamage::hitPoints)
        .field("sloMoDeathChance", &SoldierDamage::sloMoDeathChance)
        .field("headMultiplier", &SoldierDamage::headMultiplier)
        .field("bodyMultiplier", &SoldierDamage::bodyMultiplier)
        .field("dead", &SoldierDamage::dead)
        .field("deathClip", &SoldierDamage::deathClip)
        .field("sloMoTimeScale", &SoldierDamage::sloMoTimeScale)
        .field("sloMoDuration", &SoldierDamage::sloMoDuration)
        .method("ApplyDamage", &SoldierDamage::ApplyDamage);
}

}  // namespace platform::fps
