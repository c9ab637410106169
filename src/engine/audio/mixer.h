#pragma once
// The mixer: float stereo at 44.1 kHz. Voices are mixed on the main thread for the frame time
// that passed and queued to SDL's audio device, so playback positions follow game frames and
// offscreen runs stay repeatable. With no device (headless runs, no sound card) it runs
// silent, still moving every voice on so sounds end when they would have.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Mixer {
public:
    static constexpr int kRate = 44100;
    static Mixer& get();

    // Starts a voice; returns its id (0 when there is no clip).
    int play(AudioClipRef clip, float volume = 1.f, float pitch = 1.f, bool loop = false);
    void stop(int voice);
    void setPaused(int voice, bool paused);
    // Per-channel gains (volume, attenuation and pan already folded in), pitch and looping.
    void setParams(int voice, float gainLeft, float gainRight, float pitch, bool loop);
    bool playing(int voice) const;  // started, not stopped, not ended (paused voices count)
    bool paused(int voice) const;
    float position(int voice) const;  // seconds into the clip
    void stopAll();
    int voiceCount() const { return int(voices_.size()); }

    // Adds `frames` stereo frames of every voice into `out` (interleaved L R), moving them on.
    void mix(float* out, int frames);
    // Moves time on by `seconds`: queued to the device when open, else mixed and dropped.
    void advance(double seconds);

    // Opens the audio device (once); false (and one log line) when there is none.
    bool openDevice();
    void closeDevice();
    bool deviceOpen() const { return device_ != 0; }

private:
    struct Voice {
        int id;
        AudioClipRef clip;
        double pos = 0.0;  // in source frames
        float gainL = 1.f, gainR = 1.f, pitch = 1.f;
        bool loop = false, paused = false;
    };
    Voice* find(int id);
    const Voice* find(int id) const;

    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    int nextId_ = 1;
    double carry_ = 0.0;
    unsigned device_ = 0;
    bool triedDevice_ = false;
};

}  // namespace engine
