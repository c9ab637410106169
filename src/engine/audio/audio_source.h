#pragma once
// A sound emitter on an object: one main clip (play, stop, pause, loop, pitch) plus any number
// of overlapping one-shots. Sources on inactive objects or disabled stop, as do their one-shots.
// With a spatial blend above 0 the sound is attenuated and panned from the active listener.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioClipRef clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.f;  // 0: flat, 1: fully positioned in the world
    float minDistance = 1.f;
    float maxDistance = 500.f;

    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;  // the main clip, not one-shots
    void playOneShot(AudioClipRef clip, float volumeScale = 1.f);
    void playOneShotByName(const std::string& clipName);
    float time() const;  // seconds into the main clip

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The mixer's gains for this source now (volume, mute, listener, spatial blend).
    void gains(float& left, float& right) const;
    // Pushes volume, pitch and position to the mixer (the audio system does this every frame).
    void sync();

    static void describe(Describe<AudioSource>& d);
    static const std::vector<AudioSource*>& active();

private:
    int voice_ = 0;
    bool paused_ = false;
    std::vector<std::pair<int, float>> oneShots_;  // voice, volume scale
};

// The ears of the scene, usually on the main camera. Only the first active one is heard from.
class AudioListener : public Behaviour {
public:
    static float volume;  // master volume, 0..1
    static AudioListener* current();
    void onEnable() override;
    void onDisable() override;
    static void describe(Describe<AudioListener>& d);
};

}  // namespace engine
