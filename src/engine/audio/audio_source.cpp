/*
 * Turns the fields of enabled sources into per-channel gains and feeds them to the mixer once a
 * frame. Sources and listeners join shared lists in onEnable and leave in onDisable; a source
 * holds the mixer's voice ids, not a playback position. At the end of a frame the audio system
 * tries the device, syncs the listed sources and then advances the mixer, so new samples use this
 * frame's positions. The lists hold raw pointers, so an entry must leave before it dies.
 */
#include "engine/audio/audio_source.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/app.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

namespace {
std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> s;
    return s;
}
std::vector<AudioListener*>& listeners() {
    static std::vector<AudioListener*> l;
    return l;
}

// Moves every voice on by the frame's real time after everything else has run, so a sound
// started this frame starts from its beginning.
class AudioSystem : public System {
public:
    AudioSystem() { World::get().addSystem(this); }
    ~AudioSystem() override { World::get().removeSystem(this); }
    int order() const override { return 300; }
    // The device is tried until it opens or reported_ is set. openDevice() logs its own failure,
    // so only the missing window is logged here.
    void endFrame() override {
        auto& m = Mixer::get();
        if (!m.deviceOpen() && !reported_) {
            // Only a windowed game is heard; offscreen and headless runs (and tests) mix
            // silently on the same clock.
            bool windowed = SDL_WasInit(SDL_INIT_VIDEO) && options().backend == Backend::Windowed;
            if (!windowed || !m.openDevice()) {
                if (!windowed) log::info("audio: no window, sound runs silent");
                reported_ = true;
            }
        }
        for (AudioSource* s : sources()) s->sync();
        m.advance(Time::realDeltaTime());
    }
    // The ids that sources still hold go stale. The mixer does not start its numbering again, so a
    // later call with one finds no voice.
    void worldReset() override { Mixer::get().stopAll(); }

private:
    bool reported_ = false;
};
[[maybe_unused]] AudioSystem& audioSystem() {
    static AudioSystem s;
    return s;
}
// The comma expression builds the system during static initialisation, which registers it with the
// world without a call from elsewhere.
[[maybe_unused]] const bool audioRegistered_ = (audioSystem(), true);
}  // namespace

float AudioListener::volume = 1.f;

AudioListener* AudioListener::current() {
    return listeners().empty() ? nullptr : listeners().front();
}
void AudioListener::onEnable() {
    listeners().push_back(this);
}
void AudioListener::onDisable() {
    std::erase(listeners(), this);
}
void AudioListener::describe(Describe<AudioListener>& d) {}

const std::vector<AudioSource*>& AudioSource::active() {
    return sources();
}

void AudioSource::onEnable() {
    if (std::find(sources().begin(), sources().end(), this) == sources().end()) sources().push_back(this);
    // Runs on each enable, so turning a source off and on again starts the clip from its
    // beginning.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    for (auto& [v, s] : oneShots_) Mixer::get().stop(v);
    oneShots_.clear();
    std::erase(sources(), this);
}

// A second onDisable() finds nothing left to stop or erase, so it does not matter whether one
// already ran.
void AudioSource::onDestroy() {
    onDisable();
}

void AudioSource::gains(float& left, float& right) const {
    float g = mute ? 0.f : volume * AudioListener::volume;
    left = right = g;
    AudioListener* l = AudioListener::current();
    if (spatialBlend <= 0.f || !l) return;
    glm::vec3 to = transform().position() - l->transform().position();
    float d = glm::length(to);
    // Inverse distance: with minDistance 1 and maxDistance 500, a source at 4 gets 0.25, and at
    // 500 it drops from about 0.002 to 0.
    float att = d <= minDistance ? 1.f : (d >= maxDistance ? 0.f : minDistance / d);
    float pan = 0.f;
    if (d > 1e-4f) pan = glm::dot(to / d, l->transform().rotation() * glm::vec3(1, 0, 0));
    // Equal-power pan, blended with the flat mix by the spatial blend.
    float a = (pan + 1.f) * 0.25f * 3.14159265f;
    // The factor of root two makes a centred sound match the flat mix: pan 0 gives 1 and 1, pan 1
    // gives 0 and about 1.41.
    float sl = att * std::cos(a) * 1.41421356f, sr = att * std::sin(a) * 1.41421356f;
    left = g * ((1.f - spatialBlend) + spatialBlend * sl);
    right = g * ((1.f - spatialBlend) + spatialBlend * sr);
}

void AudioSource::sync() {
    float l, r;
    gains(l, r);
    auto& m = Mixer::get();
    if (voice_) m.setParams(voice_, l, r, pitch, loop);
    std::erase_if(oneShots_, [&](auto& o) { return !m.playing(o.first); });
    for (auto& [v, scale] : oneShots_) m.setParams(v, l * scale, r * scale, pitch, false);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    auto& m = Mixer::get();
    m.stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip) {
        log::error("audio: ", gameObject().name(), " has no clip to play");
        return;
    }
    voice_ = m.play(clip, 1.f, pitch, loop);
    // The voice starts at gain 1, so its real gains must be set before the next mix.
    sync();
}

void AudioSource::stop() {
    Mixer::get().stop(voice_);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::pause() {
    paused_ = true;
    auto& m = Mixer::get();
    m.setPaused(voice_, true);
    for (auto& [v, s] : oneShots_) m.setPaused(v, true);
}

void AudioSource::unPause() {
    paused_ = false;
    auto& m = Mixer::get();
    m.setPaused(voice_, false);
    for (auto& [v, s] : oneShots_) m.setPaused(v, false);
}

bool AudioSource::isPlaying() const {
    // The mixer counts a paused voice as playing, so the pause is tested here.
    return !paused_ && Mixer::get().playing(voice_);
}

float AudioSource::time() const {
    return Mixer::get().position(voice_);
}

void AudioSource::playOneShot(AudioClipRef c, float volumeScale) {
    if (!isActiveAndEnabled() || !c) return;
    int v = Mixer::get().play(std::move(c), 1.f, pitch, false);
    if (!v) return;
    oneShots_.emplace_back(v, volumeScale);
    sync();
}

void AudioSource::playOneShotByName(const std::string& name) {
    auto c = AudioClip::find(name);
    if (!c) {
        log::error("audio: no audio clip named \"", name, "\"");
        return;
    }
    playOneShot(c);
}

// The strings are the names the registry exposes, apart from the C++ ones: "PlayOneShot" runs
// playOneShotByName, so its caller passes a clip name.
void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop)
        .method("Pause", &AudioSource::pause)
        .method("UnPause", &AudioSource::unPause)
        .method("isPlaying", &AudioSource::isPlaying)
        .method("PlayOneShot", &AudioSource::playOneShotByName);
}

ENGINE_REGISTER(AudioSource)
ENGINE_REGISTER(AudioListener)

}  // namespace engine
