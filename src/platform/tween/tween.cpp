/*
 * Keeps every live tween in one list and advances it once per frame, writing eased values into
 * transforms, widgets or a callback. The public functions each pack three closures (still alive,
 * take the start value, write the value) and hand them to addTween, which stores them in the
 * shared system. From there lateFrame drives each tween through its delay, its start, its steps
 * and its completion. Cancelling only marks a tween as finished; the end of lateFrame removes it.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace platform::tween {

// Runs every tween once per frame, after update and the timed sequences, and before the
// animation system samples (an enabled animator wins over a tween on the same part).
class TweenSystem : public engine::System {
public:
    // The system is created and added to the world on first use. The second static exists only so
    // that its initialiser registers the system exactly once.
    static TweenSystem& get() {
        static TweenSystem system;
        static bool installed = (engine::World::get().addSystem(&system), true);
        (void)installed;
        return system;
    }
    int order() const override { return 50; }

    // Takes ownership. The returned reference survives growth of the list, because each tween has
    // its own heap allocation, but it dangles once the finished tween is erased. Ids start at 1,
    // so a default id of 0 matches no stored tween.
    Tween& add(std::unique_ptr<Tween> t) {
        t->id_ = ++nextId_;
        t->createdFrame_ = engine::Time::frameCount();
        tweens_.push_back(std::move(t));
        return *tweens_.back();
    }

    void lateFrame() override {
        long frame = engine::Time::frameCount();
        // Completion callbacks may start further tweens: walk by index, new ones wait a frame.
        for (size_t i = 0; i < tweens_.size(); i++) {
            // A callback may add a tween and make the vector reallocate, so the code holds the
            // tween's own address and not a reference to the list element.
            Tween* t = tweens_[i].get();
            if (t->finished_) continue;
            // Checked before every step because the begin and apply closures use their references
            // without testing them.
            if (!t->object_ || !t->alive_()) {
                t->finished_ = true;  // the object is gone: end without a word
                continue;
            }
            // The frame that created the tween does not count towards its delay or duration.
            if (t->createdFrame_ == frame) continue;
            float dt = t->realTime_ ? engine::Time::realDeltaTime() : engine::Time::deltaTime();
            if (!t->begun_) {
                t->waited_ += dt;
                if (t->waited_ + 1e-6f < t->delay_) continue;
                // Time beyond the delay goes into the first step. With a delay of 0.5, 0.49
                // already waited and a frame of 0.02, the tween starts 0.01 in.
                dt = std::max(0.f, t->waited_ - t->delay_);
                t->begun_ = true;
                // The start value is read only now, so changes made to the object during the delay
                // are respected.
                t->begin_();
            }
            t->elapsed_ += dt;
            // A duration of zero or less jumps straight to the end without dividing. The small
            // tolerance stops rounding from costing an extra frame, and an exact 1 makes ease
            // return exactly 1, so the tween lands on its target.
            float p =
                (t->duration_ <= 0 || t->elapsed_ + 1e-6f >= t->duration_) ? 1.f : t->elapsed_ / t->duration_;
            t->apply_(ease(t->ease_, p));
            if (p >= 1.f) {
                // Set before the callback, so isTweening and runningCount called from inside it no
                // longer count this tween.
                t->finished_ = true;
                if (t->onComplete_) {
                    auto fn = std::move(t->onComplete_);
                    fn();
                }
            }
        }
        // Removal waits until the walk is over, as erasing earlier would shift the indices under
        // the loop.
        std::erase_if(tweens_, [](auto& t) { return t->finished_; });
    }

    // Drops everything without calling completion callbacks.
    void worldReset() override { tweens_.clear(); }

    // Only marks the tweens, which keeps it usable from a callback while lateFrame is walking the
    // list.
    void cancel(const engine::GameObject* go) {
        for (auto& t : tweens_)
            if (t->object_.get() == go) t->finished_ = true;
    }
    void cancel(int id) {
        for (auto& t : tweens_)
            if (t->id_ == id) t->finished_ = true;
    }
    // Tweens still waiting out their delay count as well.
    bool isTweening(const engine::GameObject* go) const {
        return std::any_of(tweens_.begin(), tweens_.end(),
                           [&](auto& t) { return !t->finished_ && t->object_.get() == go; });
    }
    int running() const {
        return int(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished_; }));
    }

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    int nextId_ = 0;
};

Tween& addTween(engine::GameObject& owner, float seconds, std::function<bool()> alive,
                std::function<void()> begin, std::function<void(float)> apply) {
    auto t = std::make_unique<Tween>();
    t->object_ = &owner;
    t->duration_ = seconds;
    t->alive_ = std::move(alive);
    t->begin_ = std::move(begin);
    t->apply_ = std::move(apply);
    return TweenSystem::get().add(std::move(t));
}

namespace {

// A tween of one value of `go`'s transform: `get` reads it, `set` writes it, `mix` eases.
template <class V, class Get, class Set, class Mix>
Tween& transformTween(engine::GameObject& go, V to, float seconds, Get get, Set set, Mix mix) {
    // Shared between two closures: begin fills in the start value and apply reads it on later
    // steps.
    auto from = std::make_shared<V>();
    engine::Ref<engine::GameObject> ref(&go);
    // No separate life check is needed for the transform, since lateFrame already tests the owning
    // object.
    return addTween(
        go, seconds, [] { return true; }, [ref, from, get] { *from = get(ref->transform()); },
        [ref, from, to, set, mix](float e) { set(ref->transform(), mix(*from, to, e)); });
}

// t may leave 0..1 with the back and elastic curves, and the result then goes past the ends: from
// 2 to 4 at 1.1 gives 4.2.
glm::vec3 lerp3(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

Tween& scale(engine::GameObject& go, const glm::vec3& to, float seconds) {
    return transformTween(
        go, to, seconds, [](engine::Transform& t) { return t.localScale(); },
        [](engine::Transform& t, const glm::vec3& v) { t.setLocalScale(v); }, lerp3);
}

Tween& rotateLocal(engine::GameObject& go, const glm::quat& to, float seconds) {
    return transformTween(
        go, to, seconds, [](engine::Transform& t) { return t.localRotation(); },
        [](engine::Transform& t, const glm::quat& q) { t.setLocalRotation(q); },
        [](const glm::quat& a, const glm::quat& b, float e) {
            // The shorter of the two arcs between the turns.
            glm::quat end = glm::dot(a, b) < 0 ? -b : b;
            // A quaternion and its negation are the same rotation, so the sign flip changes the
            // route and not the final pose.
            return glm::slerp(a, end, e);
        });
}

// The angles become a single rotation first, so whole turns are lost: from rest, 360 degrees does
// not move and 270 goes 90 the other way.
Tween& rotateLocal(engine::GameObject& go, const glm::vec3& eulerDegrees, float seconds) {
    return rotateLocal(go, engine::Transform::eulerToQuat(eulerDegrees), seconds);
}

Tween& move(engine::GameObject& go, const glm::vec3& to, float seconds) {
    return transformTween(
        go, to, seconds, [](engine::Transform& t) { return t.position(); },
        [](engine::Transform& t, const glm::vec3& v) { t.setPosition(v); }, lerp3);
}

Tween& moveLocal(engine::GameObject& go, const glm::vec3& to, float seconds) {
    return transformTween(
        go, to, seconds, [](engine::Transform& t) { return t.localPosition(); },
        [](engine::Transform& t, const glm::vec3& v) { t.setLocalPosition(v); }, lerp3);
}

// The widget can vanish while its object lives on, so the alive closure watches the widget itself.
// The other widget tweens do the same.
Tween& moveAnchored(engine::ui::RectTransform& rect, const glm::vec2& to, float seconds) {
    engine::Ref<engine::ui::RectTransform> ref(&rect);
    auto from = std::make_shared<glm::vec2>();
    return addTween(
        rect.gameObject(), seconds, [ref] { return bool(ref); },
        [ref, from] { *from = ref->anchoredPosition; },
        [ref, from, to](float e) { ref->anchoredPosition = *from + (to - *from) * e; });
}

Tween& alpha(engine::ui::CanvasGroup& group, float to, float seconds) {
    engine::Ref<engine::ui::CanvasGroup> ref(&group);
    auto from = std::make_shared<float>();
    // Clamped because an overshooting curve would otherwise push alpha outside 0..1.
    return addTween(
        group.gameObject(), seconds, [ref] { return bool(ref); }, [ref, from] { *from = ref->alpha; },
        [ref, from, to](float e) { ref->alpha = std::clamp(*from + (to - *from) * e, 0.f, 1.f); });
}

Tween& fillAmount(engine::ui::Image& image, float to, float seconds) {
    engine::Ref<engine::ui::Image> ref(&image);
    auto from = std::make_shared<float>();
    return addTween(
        image.gameObject(), seconds, [ref] { return bool(ref); }, [ref, from] { *from = ref->fillAmount; },
        [ref, from, to](float e) { ref->fillAmount = std::clamp(*from + (to - *from) * e, 0.f, 1.f); });
}

// The start is given by the caller, so begin has nothing to read. Values are not clamped, and an
// empty onUpdate is accepted.
Tween& value(engine::GameObject& owner, float from, float to, float seconds,
             std::function<void(float)> onUpdate) {
    return addTween(
        owner, seconds, [] { return true; }, [] {},
        [from, to, fn = std::move(onUpdate)](float e) {
            if (fn) fn(from + (to - from) * e);
        });
}

void cancel(engine::GameObject& go) {
    TweenSystem::get().cancel(&go);
}
// An id that is no longer in the list has no effect.
void cancel(int id) {
    TweenSystem::get().cancel(id);
}
bool isTweening(const engine::GameObject& go) {
    return TweenSystem::get().isTweening(&go);
}
int runningCount() {
    return TweenSystem::get().running();
}

}  // namespace platform::tween
