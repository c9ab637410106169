/*
 * Moves a panel between a closed pose (from) and an open pose (to) over up to four channels:
 * position, scale, rotation and fade. Opening and closing both go through run, which cancels the
 * previous tweens and starts one for each enabled channel. Their completions meet in finished,
 * which raises the event after the last one. A generation number tells current completions from
 * stale ones, and commanded_ keeps start from overriding an earlier request.
 */
#include "platform/tween/ui_tween.h"

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "platform/tween/tween.h"

namespace platform::tween {

namespace {
// Adds the group on first need, so fading works on an object that was set up without one.
engine::ui::CanvasGroup& groupOf(engine::GameObject& go) {
    if (auto* g = go.getComponent<engine::ui::CanvasGroup>()) return *g;
    return *go.addComponent<engine::ui::CanvasGroup>();
}
}  // namespace

void UITween::awake() {
    // A panel that is not meant to be open at start sits in its closed pose until asked.
    if (!commanded_ && !openOnStart) applyPose(false);
}

void UITween::start() {
    if (commanded_) return;
    if (openOnStart)
        open();
    else
        applyPose(false);  // settings filled in after the object woke
}

void UITween::applyPose(bool open) {
    engine::GameObject& go = gameObject();
    auto pick = [open](const auto& ch) { return open ? ch.to : ch.from; };
    if (move.enabled) {
        if (auto* rt = go.getComponent<engine::ui::RectTransform>()) {
            rt->anchoredPosition = pick(move);
        } else {
            // Without a RectTransform the channel drives x and y only, and the present depth is
            // kept.
            glm::vec3 p = go.transform().localPosition();
            go.transform().setLocalPosition({pick(move).x, pick(move).y, p.z});
        }
    }
    if (scale.enabled) go.transform().setLocalScale(pick(scale));
    if (rotation.enabled) go.transform().setLocalEulerAngles(pick(rotation));
    if (fade.enabled) groupOf(go).alpha = pick(fade);
}

// Jumps to a pose without tweens or events and leaves the object's active state alone. The new
// generation makes completions of the interrupted run count for nothing.
void UITween::snap(bool open) {
    commanded_ = true;
    for (int id : tweens_) cancel(id);
    tweens_.clear();
    pending_ = 0;
    generation_++;
    open_ = open;
    applyPose(open);
}

void UITween::open() {
    // open_ holds the last direction asked for, not arrival: a second call during opening does
    // nothing, while a call during closing turns the panel round.
    if (open_) return;
    // An earlier close may have deactivated the object.
    gameObject().setActive(true);
    run(true);
}

void UITween::close() {
    if (!open_) return;
    run(false);
}

void UITween::toggle() {
    if (open_)
        close();
    else
        open();
}

void UITween::run(bool opening) {
    // Must be read before pending_ is cleared below, or a panel in mid-flight would look settled
    // and jump.
    bool wasSettled = pending_ == 0;
    commanded_ = true;
    for (int id : tweens_) cancel(id);
    tweens_.clear();
    pending_ = 0;
    int generation = ++generation_;
    open_ = opening;
    // From rest the panel starts at the far pose; turned round halfway it goes on from
    // where it is, without a jump.
    if (wasSettled) applyPose(!opening);

    engine::GameObject& go = gameObject();
    // The completion closure can outlive this component, so it holds a checked reference and not a
    // bare this.
    engine::Ref<UITween> self(this);
    auto configure = [&](Tween& t, const auto& ch) {
        t.setEase(ch.ease)
            .setDelay(ch.delay)
            .setIgnoreTimeScale(ignoreTimeScale)
            .setOnComplete([self, generation, opening] {
                if (self) self->finished(generation, opening);
            });
        tweens_.push_back(t.id());
        // One count per channel, so the slowest decides the end: with a move of 0.3 and a fade of
        // 0.5 seconds, the count goes 2, 1, 0 and the event comes at 0.5.
        pending_++;
    };
    auto target = [opening](const auto& ch) { return opening ? ch.to : ch.from; };
    if (move.enabled) {
        if (auto* rt = go.getComponent<engine::ui::RectTransform>()) {
            configure(moveAnchored(*rt, target(move), move.duration), move);
        } else {
            glm::vec3 p = go.transform().localPosition();
            configure(moveLocal(go, {target(move).x, target(move).y, p.z}, move.duration), move);
        }
    }
    // Qualified because the member named scale hides the function here.
    if (scale.enabled) configure(tween::scale(go, target(scale), scale.duration), scale);
    if (rotation.enabled) configure(rotateLocal(go, target(rotation), rotation.duration), rotation);
    if (fade.enabled) configure(alpha(groupOf(go), target(fade), fade.duration), fade);
    // With no channel enabled no tween will report back, so the run completes within this call.
    if (pending_ == 0) finished(generation, opening);
}

void UITween::finished(int generation, bool opening) {
    if (generation != generation_) return;
    // The count is already zero when run calls this directly.
    if (pending_ > 0) pending_--;
    if (pending_ > 0) return;
    tweens_.clear();
    if (opening) {
        onOpened.invoke();
    } else {
        onClosed.invoke();
        // open_ is tested after the event because a listener may have reopened the panel, which
        // must then stay visible.
        if (hideWhenClosed && !open_) gameObject().setActive(false);
    }
}

ENGINE_REGISTER(UITween)
void UITween::describe(engine::Describe<UITween>& d) {
    // Writing isOpen snaps to the pose without animation, whereas the methods animate; play is
    // another name for toggle.
    d.field("move", &UITween::move)
        .field("scale", &UITween::scale)
        .field("rotation", &UITween::rotation)
        .field("fade", &UITween::fade)
        .field("openOnStart", &UITween::openOnStart)
        .field("hideWhenClosed", &UITween::hideWhenClosed)
        .field("ignoreTimeScale", &UITween::ignoreTimeScale)
        .field("onOpened", &UITween::onOpened)
        .field("onClosed", &UITween::onClosed)
        .property<bool>(
            "isOpen", [](const UITween& t) { return t.isOpen(); }, [](UITween& t, bool v) { t.snap(v); })
        .method("open", &UITween::open)
        .method("close", &UITween::close)
        .method("toggle", &UITween::toggle)
        .method("play", &UITween::toggle);
}

}  // namespace platform::tween
