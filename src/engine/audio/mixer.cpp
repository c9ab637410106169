/*
 * Holds the playing voices and turns elapsed time into stereo samples. play() hands out a rising
 * id, and later calls look the voice up by it, doing nothing when it has ended. advance() converts
 * seconds to whole output frames, has mix() add the voices into a scratch buffer, and queues that
 * buffer if a device is open.
 */
#include "engine/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

Mixer& Mixer::get() {
    static Mixer m;
    return m;
}

int Mixer::play(AudioClipRef clip, float volume, float pitch, bool loop) {
    // An empty clip is refused because a looping voice would wrap its position by a length of zero
    // in mix().
    if (!clip || clip->frames() == 0) return 0;
    Voice v{nextId_++, std::move(clip)};
    v.gainL = v.gainR = volume;
    v.pitch = pitch;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

Mixer::Voice* Mixer::find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const Mixer::Voice* Mixer::find(int id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::stop(int id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}
void Mixer::setPaused(int id, bool p) {
    if (auto* v = find(id)) v->paused = p;
}
void Mixer::setParams(int id, float l, float r, float pitch, bool loop) {
    if (auto* v = find(id)) {
        v->gainL = l;
        v->gainR = r;
        v->pitch = pitch;
        v->loop = loop;
    }
}
bool Mixer::playing(int id) const {
    return id != 0 && find(id) != nullptr;
}
bool Mixer::paused(int id) const {
    auto* v = find(id);
    return v && v->paused;
}
float Mixer::position(int id) const {
    auto* v = find(id);
    return v ? float(v->pos / v->clip->frequency()) : 0.f;
}
void Mixer::stopAll() {
    voices_.clear();
}

void Mixer::mix(float* out, int frames) {
    for (auto& v : voices_) {
        // A skipped voice keeps its position and stays in the list.
        if (v.paused || v.pitch <= 0.f) continue;
        const AudioClip& c = *v.clip;
        const int n = c.frames();
        const bool stereo = c.channels() == 2;
        // A pitch below 1 stretches the clip (resampled by linear interpolation), which is
        // how the rifle's sounds slow down with the slow-motion death.
        const double step = double(v.pitch) * c.frequency() / kRate;
        // A 22050 Hz clip at pitch 1 has a step of 0.5, so every second output frame falls halfway
        // between two source frames.
        for (int i = 0; i < frames; i++) {
            if (v.pos >= n) {
                if (!v.loop) break;
                // Wrapping keeps the overshoot: in a clip of 100 frames, 100.5 becomes 0.5, so the
                // loop does not drift.
                v.pos = std::fmod(v.pos, double(n));
            }
            int i0 = int(v.pos);
            float f = float(v.pos - i0);
            // The last frame blends into the first when looping, otherwise into itself.
            int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
            float l = c.at(i0, 0) * (1.f - f) + c.at(i1, 0) * f;
            float r = stereo ? c.at(i0, 1) * (1.f - f) + c.at(i1, 1) * f : l;
            out[i * 2] += l * v.gainL;
            out[i * 2 + 1] += r * v.gainR;
            v.pos += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.clip->frames(); });
}

void Mixer::advance(double seconds) {
    if (seconds <= 0.0) return;
    // The fraction of a frame is carried over: 1/64 s is 689.0625 frames, so 689 are mixed now and
    // 16 such calls yield one extra.
    carry_ += seconds * kRate;
    int frames = int(carry_);
    carry_ -= frames;
    if (frames <= 0) return;
    scratch_.assign(size_t(frames) * 2, 0.f);
    mix(scratch_.data(), frames);
    if (!device_) return;
    for (float& s : scratch_) s = std::clamp(s, -1.f, 1.f);
    // Keep latency bounded: when frames come faster than the device plays (a stall, a burst
    // of fast frames) the surplus is dropped instead of piling up seconds of delay.
    if (SDL_GetQueuedAudioSize(device_) > Uint32(kRate * 2 * sizeof(float) / 5)) return;
    // Reached with at most 70560 bytes waiting, which is 0.2 s of float stereo.
    SDL_QueueAudio(device_, scratch_.data(), Uint32(scratch_.size() * sizeof(float)));
}

bool Mixer::openDevice() {
    if (device_) return true;
    if (triedDevice_) return false;
    triedDevice_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info("audio: no audio device (", SDL_GetError(), "); sound runs silent");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        log::info("audio: cannot open an audio device (", SDL_GetError(), "); sound runs silent");
        return false;
    }
    // SDL opens a device paused, so nothing would be heard without this.
    SDL_PauseAudioDevice(device_, 0);
    log::info("audio: playing on ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

// triedDevice_ stays set, so openDevice() returns false after a close.
void Mixer::closeDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

}  // namespace engine
