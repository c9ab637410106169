/*
 * Keeps one state per clip and mixes the enabled ones into a single pose. The play, fade and stop
 * calls only change states and the queue; advance() then moves times and weights, writes the pose,
 * retires finished states and starts the next queued clip. The default clip and the queue are held
 * as names, not pointers, and are resolved when used. Registration with AnimationSystem follows
 * enabling and disabling.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Animation::addClip(ClipPtr clip) {
    if (!clip) return;
    for (auto& s : states_)
        if (s->name() == clip->name) {
            // The state object stays, with its time and weight, so a replaced clip can go on
            // playing; the cached targets go because they are indexed by the old clip's tracks.
            s->clip_ = clip;
            s->targets_.clear();
            s->wrapMode = clip->wrapMode;
            return;
        }
    auto s = std::make_unique<AnimationState>();
    s->clip_ = std::move(clip);
    s->wrapMode = s->clip_->wrapMode;
    states_.push_back(std::move(s));
}

void Animation::removeClip(std::string_view name) {
    // This destroys the state, so pointers obtained from state() for that name become invalid.
    std::erase_if(states_, [&](auto& s) { return s->name() == name; });
    // A name left in the queue would fail in play() when its turn came.
    std::erase(queue_, std::string(name));
}

std::vector<ClipPtr> Animation::clips() const {
    std::vector<ClipPtr> out;
    for (auto& s : states_) out.push_back(s->clip_);
    return out;
}

void Animation::setClips(std::vector<ClipPtr> clips) {
    // The default clip's name survives, so it may be set before the clips it refers to.
    states_.clear();
    queue_.clear();
    for (auto& c : clips) addClip(std::move(c));
}

const AnimationClip* Animation::clip() const {
    const AnimationState* s = state(defaultClip_);
    return s ? &s->clip() : nullptr;
}

void Animation::setClip(std::string_view name) {
    defaultClip_ = std::string(name);
}

AnimationState* Animation::state(std::string_view name) {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}
const AnimationState* Animation::state(std::string_view name) const {
    return const_cast<Animation*>(this)->state(name);
}

void Animation::startState(AnimationState& s) {
    // A running state keeps its time; one played backwards starts from its end.
    if (s.enabled) return;
    s.enabled = true;
    s.time = s.speed < 0 ? s.length() : 0.f;
    // advance() skips the state in this frame, so its opening pose is shown before time moves.
    s.startedFrame_ = Time::frameCount();
}

void Animation::stopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.fadeSpeed_ = 0;
    s.stopWhenFaded_ = false;
}

bool Animation::play(const std::string& name) {
    AnimationState* target = state(name);
    if (!target) {
        log::error("Animation on ", gameObject().path(), ": no clip \"", name, "\" to play");
        return false;
    }
    for (auto& s : states_)
        if (s.get() != target) stopState(*s);
    queue_.clear();
    startState(*target);
    target->weight = 1;
    target->fadeSpeed_ = 0;
    target->stopWhenFaded_ = false;
    return true;
}

bool Animation::play() {
    if (defaultClip_.empty()) {
        log::error("Animation on ", gameObject().path(), ": no default clip to play");
        return false;
    }
    return play(defaultClip_);
}

void Animation::crossFade(const std::string& name, float fadeLength) {
    AnimationState* target = state(name);
    if (!target) {
        log::error("Animation on ", gameObject().path(), ": no clip \"", name, "\" to cross-fade to");
        return;
    }
    // A zero length would divide by zero below, so the switch is immediate.
    if (fadeLength <= 0) {
        play(name);
        return;
    }
    queue_.clear();
    bool wasPlaying = target->enabled;
    startState(*target);
    // A newcomer fades in from nothing, while a state already playing rises from the weight it
    // has.
    if (!wasPlaying) target->weight = 0;
    // A state already fading the right way keeps its pace, so that cross-fading to the same
    // clip every frame (the soldiers' run and idle) still finishes the fade on time.
    target->stopWhenFaded_ = false;
    if (!(target->fadeSpeed_ > 0 && target->fadeTarget_ == 1.f)) {
        target->fadeTarget_ = 1;
        // The pace covers the remaining gap in fadeLength: from weight 0.4 over 0.3 s it is 2 per
        // second. At full weight it is 0 and no fade runs.
        target->fadeSpeed_ = (1 - target->weight) / fadeLength;
    }
    for (auto& s : states_) {
        if (s.get() == target || !s->enabled) continue;
        if (s->fadeSpeed_ > 0 && s->fadeTarget_ == 0.f) continue;
        s->fadeTarget_ = 0;
        s->fadeSpeed_ = s->weight / fadeLength;
        s->stopWhenFaded_ = true;
        // No weight means nothing to fade, so the state stops at once.
        if (s->fadeSpeed_ <= 0) stopState(*s);
    }
}

void Animation::playQueued(const std::string& name) {
    if (!state(name)) {
        log::error("Animation on ", gameObject().path(), ": no clip \"", name, "\" to queue");
        return;
    }
    if (!isPlaying()) {
        play(name);
        return;
    }
    queue_.push_back(name);
}

void Animation::stop() {
    for (auto& s : states_) stopState(*s);
    queue_.clear();
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = state(name)) stopState(*s);
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

bool Animation::isPlaying(const std::string& name) const {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

void Animation::writePose() {
    pose_.beginLayer();
    for (auto& s : states_) {
        if (!s->enabled || s->weight <= 0) continue;
        // s->time is left unwrapped; only the sampling position is folded into the clip's length.
        float local = AnimationClip::wrapTime(s->time, s->length(), s->wrapMode);
        auto& tracks = s->clip().tracks;
        s->targets_.resize(tracks.size());
        for (size_t i = 0; i < tracks.size(); i++) {
            auto& track = tracks[i];
            // An empty slot is looked up again on each pose, so a part added later is picked up.
            if (!s->targets_[i]) {
                Transform* t = track.path.empty() ? &transform() : transform().find(track.path);
                if (!t) continue;  // a clip made for a model that lacks this part: skip the part
                s->targets_[i] = &t->gameObject();
            }
            pose_.add(s->targets_[i]->transform(), track.channel, track.sample(local), s->weight);
        }
    }
    pose_.endLayer(1);
    pose_.apply();
}

void Animation::sample() {
    writePose();
}

void Animation::advance(float dt) {
    long frame = Time::frameCount();
    for (auto& s : states_) {
        if (!s->enabled || s->startedFrame_ == frame) continue;
        s->time += dt * s->speed;
        if (s->fadeSpeed_ > 0) {
            float step = s->fadeSpeed_ * dt;
            // Landing exactly on the target ends the fade without overshoot and gives the zero
            // weight that the fade-out test below relies on. At 1/0.3 per second and frames of
            // 0.02 s, a full fade takes 15 steps.
            if (std::abs(s->fadeTarget_ - s->weight) <= step + 1e-6f) {
                s->weight = s->fadeTarget_;
                s->fadeSpeed_ = 0;
            } else {
                s->weight += s->fadeTarget_ > s->weight ? step : -step;
            }
        }
    }
    writePose();
    // Once-clips end after their last pose has been written; faded-out states stop.
    bool anyEnded = false;
    for (auto& s : states_) {
        if (!s->enabled) continue;
        bool fadedOut = s->stopWhenFaded_ && s->fadeSpeed_ == 0 && s->weight <= 0;
        // Only Once clips end by time: forwards at their length, backwards at 0. Other modes run
        // until stopped or faded out.
        bool ended = s->wrapMode == WrapMode::Once &&
                     (s->speed >= 0 ? s->time >= s->length() : s->time <= 0) && s->startedFrame_ != frame;
        if (fadedOut || ended) {
            stopState(*s);
            anyEnded = true;
        }
    }
    if (anyEnded && !isPlaying() && !queue_.empty()) {
        std::string next = queue_.front();
        queue_.pop_front();
        // play() clears the queue, so the names still waiting are set aside and put back after it.
        auto rest = std::move(queue_);
        play(next);
        queue_ = std::move(rest);
        writePose();  // the queued clip shows its first pose now, not a frame late
    }
}

void Animation::start() {
    if (playAutomatically && !defaultClip_.empty()) play();
}

void Animation::onEnable() {
    AnimationSystem::get().add(this);
}
void Animation::onDisable() {
    // No time or weight is reset here, so playback can resume from there when enabled again.
    AnimationSystem::get().remove(this);
}

ENGINE_REGISTER(Animation)
void Animation::describe(Describe<Animation>& d) {
    // Assigning goes through setClips(), which drops every state and the queue.
    d.property<std::vector<ClipPtr>>(
         "clips", [](const Animation& a) { return a.clips(); },
         [](Animation& a, std::vector<ClipPtr> v) { a.setClips(std::move(v)); })
        .property<std::string>(
            "clip", [](const Animation& a) { return a.defaultClip_; },
            [](Animation& a, std::string v) { a.setClip(v); })
        .field("playAutomatically", &Animation::playAutomatically)
        .field("cullingType", &Animation::cullingType)
        .method("play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::play))
        .method("play", static_cast<bool (Animation::*)()>(&Animation::play))
        .method("crossFade", &Animation::crossFade)
        .method("playQueued", &Animation::playQueued)
        .method("stop", static_cast<void (Animation::*)()>(&Animation::stop))
        .method("stop", static_cast<void (Animation::*)(const std::string&)>(&Animation::stop))
        .method("isPlaying",
                static_cast<bool (Animation::*)(const std::string&) const>(&Animation::isPlaying))
        .method("isPlaying", static_cast<bool (Animation::*)() const>(&Animation::isPlaying));
}

}  // namespace engine
