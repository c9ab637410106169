#include "platform/fps/slow_motion_death.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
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

void SlowMotionDeath::start() {
    engine::Time::setTimeScale(slowScale);
    applied_ = true;
    startReal_ = engine::Time::realTime();
    view::setCameraEnabled(gameObject(), true);
    lateUpdate();
    startSequence("SlowMotion", Run());
}

engine::Task SlowMotionDeath::Run() {
    co_await engine::wait_realtime(duration);
    restore();
    finished = true;
    engine::destroy(&gameObject());
}

void SlowMotionDeath::restore() {
    if (!applied_) return;
    applied_ = false;
    if (engine::Time::timeScale() == slowScale) engine::Time::setTimeScale(1.f);
}

void SlowMotionDeath::lateUpdate() {
    // Rides from a few metres behind the impact toward it, looking at the soldier.
    float k =
        duration > 0.f ? std::clamp(float(engine::Time::realTime() - startReal_) / duration, 0.f, 1.f) : 1.f;
    glm::vec3 from = impactPoint - bulletDirection * 6.f + glm::vec3(0.f, 0.4f, 0.f);
    glm::vec3 to = impactPoint - bulletDirection * 1.8f + glm::vec3(0.f, 0.25f, 0.f);
    transform().setPosition(from + (to - from) * (1.f - (1.f - k) * (1.f - k)));
    glm::vec3 look = target ? target->transform().position() + glm::vec3(0.f, 1.f, 0.f) : impactPoint;
    if (glm::length(look - transform().position()) > 1e-3f) transform().lookAt(look);
}

void SlowMotionDeath::onDestroy() {
    // A scene change or an early removal must not leave the game in slow motion.
    restore();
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
