/*
 * Flies a round as a chain of straight segments, one per physics step, until it strikes something
 * or has covered maxDistance. spawn fills in the fields, start turns the facing direction into a
 * velocity, and fly traces the whole segment before moving along it, so that objects between its
 * two ends are tested too. hasHit keeps a struck round from being stepped again.
 */
#include "platform/fps/bullet.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/fps/hit_resolution.h"
#include "platform/fps/physics_access.h"
#include "platform/fps/soldier_alerts.h"

namespace platform::fps {

namespace {
constexpr float kGravity = 9.81f;
}

Bullet* Bullet::spawn(glm::vec3 position, glm::vec3 direction, float speed, float damage, bool fromPlayer,
                      engine::GameObject* shooter) {
    auto* go = engine::GameObject::create(fromPlayer ? "Bullet" : "SoldierBullet");
    go->transform().setPosition(position);
    // A direction of almost no length cannot be normalized, so such a round keeps the facing it
    // was created with.
    if (glm::length(direction) > 1e-6f) go->transform().lookAt(position + glm::normalize(direction));
    auto* b = go->addComponent<Bullet>();
    b->speed = speed;
    b->damage = damage;
    b->fromPlayer = fromPlayer;
    b->shooter = shooter;
    return b;
}

void Bullet::start() {
    velocity_ = glm::normalize(transform().forward()) * speed;
    launched_ = true;
    // The player's rounds start at the eye, inside the player's own capsule.
    if (fromPlayer && !shooter) shooter = engine::GameObject::findWithTag("Player");
}

void Bullet::fixedUpdate() {
    float dt = engine::Time::deltaTime();
    if (dt <= 0.f || hasHit) return;
    if (fly(dt)) engine::destroy(&gameObject());
}

bool Bullet::fly(float dt) {
    // fly can be called before start has run, when velocity_ is still zero.
    if (!launched_) start();
    glm::vec3 from = transform().position();
    glm::vec3 v1 = velocity_ + glm::vec3(0.f, -kGravity * gravityScale * dt, 0.f);
    // The mean of the old and new velocity gives the exact drop under constant gravity. From level
    // flight with dt 0.02 and gravityScale 1, v1.y is -0.1962 and the round falls 0.001962 m.
    glm::vec3 to = from + (velocity_ + v1) * 0.5f * dt;
    glm::vec3 seg = to - from;
    float len = glm::length(seg);
    velocity_ = v1;
    // Guards the division by len below.
    if (len < 1e-6f) return false;
    engine::Ray ray{from, seg / len};

    Strike strike;
    if (traceRound(ray, len, shooter.get(), strike, !fromPlayer)) {
        HitInfo info;
        info.damage = damage;
        info.fromPlayer = fromPlayer;
        info.point = strike.point;
        info.direction = ray.direction;
        info.zone = strike.zone;
        // The alert covers only the stretch flown up to the strike, and goes out before the hit is
        // delivered.
        if (fromPlayer) SoldierAlerts::roundPassed(from, strike.point);
        deliverHit(*strike.object, info);
        impact(strike.point, strike.normal);
        return true;
    }

    if (fromPlayer) SoldierAlerts::roundPassed(from, to);
    transform().setPosition(to);
    if (glm::length(velocity_) > 1e-4f) transform().lookAt(to + velocity_);
    travelled += len;
    // Range is counted in whole segments, so the last one may end past maxDistance; at 600 m/s and
    // dt 0.02 a segment is about 12 m.
    return travelled >= maxDistance;
}

void Bullet::impact(glm::vec3 point, glm::vec3 normal) {
    hasHit = true;
    transform().setPosition(point);
    spawnImpact(impactPrefab, point, normal, impactLifetime);
}

ENGINE_REGISTER(Bullet)
void Bullet::describe(engine::Describe<Bullet>& d) {
    d.field("speed", &Bullet::speed)
        .field("gravityScale", &Bullet::gravityScale)
        .field("damage", &Bullet::damage)
        .field("fromPlayer", &Bullet::fromPlayer)
        .field("maxDistance", &Bullet::maxDistance)
        .field("impactPrefab", &Bullet::impactPrefab)
        .field("impactLifetime", &Bullet::impactLifetime)
        .field("shooter", &Bullet::shooter)
        .field("hasHit", &Bullet::hasHit)
        .field("travelled", &Bullet::travelled);
}

}  // namespace platform::fps
