#include "platform/fps/slow_motion_death.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/prefab.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "platform/fps/camera_access.h"

namespace platform::fps {

namespace {
engine::Ref<SlowMotionDeath>& current() {
    static engine::Ref<SlowMotionDeath> r;
    return r;
}
}  // namespace

bool SlowMotionDeath::running() {
    return current() && !current()->finished;
}

SlowMotionDeath* SlowMotionDeath::begin(engine::GameObject* target, glm::vec3 impactPoint,
                                        glm::vec3 direction, float slowScale, float duration) {
    if (running()) return nullptr;
    // Only from play: a frozen game (pause, result screen) is not slowed down.
    if (engine::Time::timeScale() != 1.f) return nullptr;
    auto* go = engine::GameObject::create("BulletCam");
    // Drawn over the player's view (and the weapon in hand) while it runs.
    view::addCamera(*go, 10.f, 45.f);
    auto* s = go->addComponent<SlowMotionDeath>();
    s->target = target;
    s->impactPoint = impactPoint;
    s->bulletDirection = glm::length(direction) > 1e-4f ? glm::normalize(direction) : glm::vec3(0, 0, 1);
    s->slowScale = slowScale;
    s->duration = duration;
    current() = s;
    return s;
}

namespace {
constexpr float kRoundRun = 7.f;       // metres of the round's flight the replay shows
constexpr float kFlightShare = 0.45f;  // of the effect's time, the round's flight
}  // namespace

void SlowMotionDeath::start() {
    engine::Time::setTimeScale(slowScale);
    applied_ = true;
    startReal_ = engine::Time::realTime();
    view::setCameraEnabled(gameObject(), true);
    hideInterface();
    // The replayed round: a bright slug with a short glowing streak behind it.
    round_ = engine::GameObject::create("BulletCamRound");
    auto slug = [&](const char* name, glm::vec3 scale, glm::vec3 at, glm::vec4 colour, glm::vec4 glow) {
        auto* part = engine::GameObject::create(name, round_.get());
        part->transform().setLocalPosition(at);
        part->transform().setLocalScale(scale);
        part->transform().setLocalEulerAngles({90.f, 0.f, 0.f});
        part->addComponent<engine::MeshFilter>()->mesh = engine::Mesh::find("Capsule");
        auto* r = part->addComponent<engine::MeshRenderer>();
        r->castShadows = false;
        auto m = engine::Material::create("Standard");
        m->setColor(colour);
        m->setColor("_EmissionColor", glow);
        r->setSharedMaterial(m);
    };
    slug("Slug", {0.012f, 0.018f, 0.012f}, {0.f, 0.f, 0.f}, {0.8f, 0.6f, 0.3f, 1.f},
         {0.6f, 0.45f, 0.2f, 1.f});
    slug("Streak", {0.004f, 0.12f, 0.004f}, {0.f, 0.f, -0.13f}, {1.f, 0.9f, 0.6f, 1.f},
         {1.2f, 1.f, 0.6f, 1.f});
    lateUpdate();
    startSequence("SlowMotion", Run());
}

void SlowMotionDeath::hideInterface() {
    for (engine::ui::Canvas* c : engine::ui::Canvas::enabledCanvases()) hidden_.emplace_back(c);
    for (auto& c : hidden_)
        if (c) c->setEnabled(false);
}

void SlowMotionDeath::showInterface() {
    for (auto& c : hidden_)
        if (c) c->setEnabled(true);
    hidden_.clear();
}

void SlowMotionDeath::placeRound(float k) {
    if (!round_) return;
    float f = std::clamp(k / kFlightShare, 0.f, 1.f);
    if (f >= 1.f) {
        // The hit: the round is gone and the strike shows where it went in.
        engine::destroy(round_.get());
        round_ = nullptr;
        if (!hitShown_) {
            hitShown_ = true;
            engine::instantiate("impact_puff", impactPoint, glm::quat(1, 0, 0, 0));
        }
        return;
    }
    round_->transform().setPosition(impactPoint - bulletDirection * (kRoundRun * (1.f - f)));
    round_->transform().lookAt(impactPoint + bulletDirection);
}

engine::Task SlowMotionDeath::Run() {
    co_await engine::wait_realtime(duration);
    restore();
    showInterface();
    finished = true;
    engine::destroy(&gameObject());
}

void SlowMotionDeath::restore() {
    if (!applied_) return;
    applied_ = false;
    if (engine::Time::timeScale() == slowScale) engine::Time::setTimeScale(1.f);
}

void SlowMotionDeath::lateUpdate() {
    float k =
        duration > 0.f ? std::clamp(float(engine::Time::realTime() - startReal_) / duration, 0.f, 1.f) : 1.f;
    placeRound(k);
    glm::vec3 up(0.f, 1.f, 0.f);
    glm::vec3 side = glm::cross(up, bulletDirection);
    side = glm::length(side) > 1e-3f ? glm::normalize(side) : glm::vec3(1.f, 0.f, 0.f);
    glm::vec3 body = target ? target->transform().position() + glm::vec3(0.f, 0.6f, 0.f) : impactPoint;
    glm::vec3 eye, look;
    if (k < kFlightShare) {
        // Riding just behind and above the round, looking down its path at the target.
        float f = k / kFlightShare;
        glm::vec3 round = impactPoint - bulletDirection * (kRoundRun * (1.f - f));
        eye = round - bulletDirection * (1.6f + 0.4f * f) + up * 0.18f + side * 0.22f;
        look = impactPoint;
    } else {
        // After the hit the view stops short and swings round to watch him fall.
        float f = (k - kFlightShare) / (1.f - kFlightShare);
        float e = 1.f - (1.f - f) * (1.f - f);
        glm::vec3 behind = impactPoint - bulletDirection * 2.f + up * 0.18f + side * 0.22f;
        glm::vec3 beside = impactPoint - bulletDirection * 2.6f + side * 2.4f + up * 0.7f;
        eye = behind + (beside - behind) * e;
        look = impactPoint + (body - impactPoint) * e;
    }
    transform().setPosition(eye);
    if (glm::length(look - eye) > 1e-3f) transform().lookAt(look);
}

void SlowMotionDeath::onDestroy() {
    // A scene change or an early removal must not leave the game in slow motion.
    restore();
    showInterface();
    if (round_) engine::destroy(round_.get());
    finished = true;
}

ENGINE_REGISTER(SlowMotionDeath)
void SlowMotionDeath::describe(engine::Describe<SlowMotionDeath>& d) {
    d.field("slowScale", &SlowMotionDeath::slowScale)
        .field("duration", &SlowMotionDeath::duration)
        .field("impactPoint", &SlowMotionDeath::impactPoint)
        .field("bulletDirection", &SlowMotionDeath::bulletDirection)
        .field("target", &SlowMotionDeath::target)
        .field("finished", &SlowMotionDeath::finished);
}

}  // namespace platform::fps
