#include "weapons/bullet_trail.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

namespace game {

namespace {
// A piece spans at most this ratio of distances from the eye, so its width (set for its
// middle) is never far off at either end.
constexpr float kSpan = 1.6f;
// Streaks are drawn as long as their particle's speed times this; the speed is kept tiny,
// so a piece stays where it was laid.
constexpr float kLengthScale = 1000.f;
}  // namespace

BulletTrail* BulletTrail::follow(engine::GameObject* round, glm::vec3 origin) {
    auto* go = engine::GameObject::create("BulletTrail");
    auto* t = go->addComponent<BulletTrail>();
    t->round = round;
    t->origin = origin;
    return t;
}

void BulletTrail::start() {
    last_ = origin;
    lastLaid_ = engine::Time::time();
}

void BulletTrail::lateUpdate() {
    if (round) {
        extendTo(round->transform().position());
        return;
    }
    // The round is gone: once the last piece has faded, so is the trail.
    if (engine::Time::time() - lastLaid_ > double(life) * 1.2 + 0.05) engine::destroy(&gameObject());
}

void BulletTrail::extendTo(glm::vec3 p) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const glm::vec3 eye = cam->transform().position();
    // Only forward of what is laid: the round starts at the eye, behind the muzzle.
    if (glm::distance(p, eye) <= glm::distance(last_, eye) + 0.05f) return;
    glm::vec3 a = last_;
    // Split so that no piece spans more than kSpan in distance from the eye.
    for (int guard = 0; guard < 32; guard++) {
        float da = std::max(0.05f, glm::distance(a, eye)), db = glm::distance(p, eye);
        if (db <= da * kSpan) {
            lay(a, p);
            break;
        }
        float k = (da * kSpan - da) / std::max(1e-4f, db - da);
        glm::vec3 b = a + (p - a) * std::clamp(k, 0.05f, 1.f);
        lay(a, b);
        a = b;
    }
    last_ = p;
}

void BulletTrail::lay(glm::vec3 a, glm::vec3 b) {
    engine::Camera* cam = engine::Camera::main();
    glm::vec3 d = b - a;
    float len = glm::length(d);
    if (!cam || len < 1e-3f) return;
    glm::vec3 mid = (a + b) * 0.5f;
    float dist = glm::distance(mid, cam->transform().position());
    // Wide enough for widthPixels at this distance through the current field of view.
    float size = widthPixels * dist * 2.f * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / 720.f;

    auto* piece = engine::GameObject::create("Piece", &gameObject());
    piece->transform().setPosition(mid);
    piece->transform().lookAt(b);
    auto* ps = piece->addComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->emissionRate = 0.f;
    ps->burst = 0;
    ps->lifetime = life;
    // Each piece reaches a third past both its ends: the streak's ends fade, so neighbours
    // overlap there and the line reads unbroken.
    ps->startSpeed = len * 1.66f / kLengthScale;
    ps->lengthScale = kLengthScale;
    ps->startSize = size;
    ps->endSize = 1.f;
    ps->startColor = color;
    ps->fadeOut = true;
    ps->shape = engine::ParticleShape::Cone;
    ps->coneAngle = 0.f;
    ps->shapeSize = glm::vec3(0.f);
    ps->worldSpace = true;
    ps->maxParticles = 1;
    ps->renderMode = engine::ParticleRenderMode::Stretch;
    ps->blend = engine::ParticleBlend::Alpha;
    ps->emit(1);
    pieces++;
    lastLaid_ = engine::Time::time();
}

ENGINE_REGISTER(BulletTrail)
void BulletTrail::describe(engine::Describe<BulletTrail>& d) {
    d.field("round", &BulletTrail::round)
        .field("origin", &BulletTrail::origin)
        .field("life", &BulletTrail::life)
        .field("widthPixels", &BulletTrail::widthPixels)
        .field("color", &BulletTrail::color)
        .field("pieces", &BulletTrail::pieces);
}

}  // namespace game
