#pragma once
// Named-clip animation: an object holds clips by name and plays, cross-fades and queues
// them. The rifle plays "Shoot", works the bolt with "Bolt" and reloads with "Reload"; the
// wandering soldiers cross-fade between "Run" and "Idle". Clips advance in scaled time and
// are sampled once per frame after late update.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose_buffer.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {

class Animation;

// Our clips always animate: there is no culling of objects out of view.
enum class AnimationCullingType { AlwaysAnimate, BasedOnRenderers };

class AnimationState {
public:
    const std::string& name() const { return clip_->name; }
    const AnimationClip& clip() const { return *clip_; }
    float length() const { return clip_->length(); }

    float time = 0;  // seconds since the start; keeps counting over loops
    float speed = 1;
    float weight = 0;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Once;

    float normalizedTime() const { return length() > 0 ? time / length() : 0.f; }
    void setNormalizedTime(float t) { time = t * length(); }
    bool fading() const { return fadeSpeed_ > 0; }

private:
    friend class Animation;
    ClipPtr clip_;
    float fadeTarget_ = 1, fadeSpeed_ = 0;
    bool stopWhenFaded_ = false;
    long startedFrame_ = -1;                // started in this frame: not advanced until the next one
    std::vector<Ref<GameObject>> targets_;  // the animated part of each track, found once
};

class Animation : public Behaviour {
public:
    bool playAutomatically = true;
    AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;

    // Clips. Adding a clip under a name already present replaces it.
    void addClip(ClipPtr clip);
    void addClip(AnimationClip clip) { addClip(std::make_shared<const AnimationClip>(std::move(clip))); }
    void removeClip(std::string_view name);
    int clipCount() const { return int(states_.size()); }
    std::vector<ClipPtr> clips() const;
    void setClips(std::vector<ClipPtr> clips);

    // The default clip: what play() with no name plays.
    const AnimationClip* clip() const;
    void setClip(std::string_view name);
    std::string clipName() const { return clip() ? clip()->name : std::string(); }

    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    AnimationState* operator[](std::string_view name) { return state(name); }

    // Plays the clip alone: every other state stops. A state already playing keeps its time.
    bool play(const std::string& name);
    bool play();
    // Fades the clip in over `fadeLength` seconds while every other state fades out and stops.
    void crossFade(const std::string& name, float fadeLength = 0.3f);
    // Plays the clip once everything playing now has finished.
    void playQueued(const std::string& name);
    void stop();
    void stop(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    // Writes the current pose of the playing states at once (without advancing time).
    void sample();

    // Frame step of the animation system: advance, fade, finish, then sample.
    void advance(float dt);

    void start() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Animation>& d);

private:
    void startState(AnimationState& s);
    void stopState(AnimationState& s);
    void writePose();

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::string defaultClip_;
    std::deque<std::string> queue_;
    PoseBuffer pose_;
};

}  // namespace engine
