#pragma once
// Tweens: a value of an object eased from where it is to a target over a time, optionally
// after a delay, on scaled time (stands still while the game is frozen) or real time (runs
// on under the pause and result screens). A tween ends quietly when its object goes away.
//
//   tween::scale(*item, glm::vec3(1), 0.5f).setEase(tween::Ease::OutBack).setIgnoreTimeScale();
//
// The returned Tween& is for configuring at once; keep its id() to cancel it later.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "platform/tween/easing.h"

namespace engine::ui {
class RectTransform;
class CanvasGroup;
class Image;
}  // namespace engine::ui

namespace platform::tween {

class Tween {
public:
    Tween& setEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& setDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& setOnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    // Real time: runs on while the time scale is 0.
    Tween& setIgnoreTimeScale(bool on = true) {
        realTime_ = on;
        return *this;
    }
    Tween& useRealTime(bool on = true) { return setIgnoreTimeScale(on); }

    int id() const { return id_; }
    Ease ease() const { return ease_; }
    float delay() const { return delay_; }
    float duration() const { return duration_; }
    bool realTime() const { return realTime_; }
    engine::GameObject* object() const { return object_.get(); }

private:
    friend class TweenSystem;
    friend Tween& addTween(engine::GameObject&, float, std::function<bool()>, std::function<void()>,
                           std::function<void(float)>);
    int id_ = 0;
    engine::Ref<engine::GameObject> object_;
    std::function<bool()> alive_;       // the tweened part still exists
    std::function<void()> begin_;       // takes the start value, once the delay is over
    std::function<void(float)> apply_;  // writes the value for eased progress
    std::function<void()> onComplete_;
    Ease ease_ = Ease::OutQuad;
    float duration_ = 0, delay_ = 0, elapsed_ = 0, waited_ = 0;
    bool realTime_ = false, begun_ = false, finished_ = false;
    long createdFrame_ = 0;
};

// Transform tweens (local scale, local rotation on the shortest path, world or local position).
Tween& scale(engine::GameObject& go, const glm::vec3& to, float seconds);
Tween& rotateLocal(engine::GameObject& go, const glm::vec3& eulerDegrees, float seconds);
Tween& rotateLocal(engine::GameObject& go, const glm::quat& to, float seconds);
Tween& move(engine::GameObject& go, const glm::vec3& to, float seconds);
Tween& moveLocal(engine::GameObject& go, const glm::vec3& to, float seconds);
// Widget tweens.
Tween& moveAnchored(engine::ui::RectTransform& rect, const glm::vec2& to, float seconds);
Tween& alpha(engine::ui::CanvasGroup& group, float to, float seconds);
Tween& fillAmount(engine::ui::Image& image, float to, float seconds);
// A plain value from `from` to `to`, handed to `onUpdate` each frame; it belongs to `owner`.
Tween& value(engine::GameObject& owner, float from, float to, float seconds,
             std::function<void(float)> onUpdate);

// Ends every tween of the object at once, without their completion callbacks.
void cancel(engine::GameObject& go);
void cancel(int id);
bool isTweening(const engine::GameObject& go);
int runningCount();

// Internal: adds a tween of a part of `owner`; used by the tween functions of other widgets.
Tween& addTween(engine::GameObject& owner, float seconds, std::function<bool()> alive,
                std::function<void()> begin, std::function<void(float)> apply);

}  // namespace platform::tween
