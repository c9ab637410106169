#pragma once
// A sound: interleaved samples at their own frequency, made as floats and kept as 16-bit
// (half the memory, CD quality; a multiple of 1/32768 is kept exactly). The game ships no
// sound files: its clips are synthesised at start and found by name ("RifleShot", ...).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/codec.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int frequency, int channels);

    const std::string& name() const { return name_; }
    std::vector<float> samples() const;  // -1..1, interleaved
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int frames() const { return int(samples_.size()) / channels_; }
    float length() const { return float(frames()) / float(frequency_); }
    // Sample of `channel` at frame `frame` (0 outside the clip).
    float at(int frame, int channel) const;

    // The clip of that name (the synthesised set, or one added here), or null.
    static std::shared_ptr<const AudioClip> find(std::string_view name);
    // Adds or replaces a clip by its name.
    static void add(std::shared_ptr<const AudioClip> clip);
    static std::vector<std::string> names();

private:
    std::string name_;
    std::vector<int16_t> samples_;
    int frequency_;
    int channels_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Clips travel in scene files by name; an unknown name is refused with where it was.
template <>
struct Codec<AudioClipRef> {
    static json write(const AudioClipRef& c) { return c ? json(c->name()) : json(nullptr); }
    static void read(const json& j, AudioClipRef& c, ReadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            c = nullptr;
            return;
        }
        if (!j.is_string()) ctx.fail("expected an audio clip name, got " + j.dump());
        c = AudioClip::find(j.get<std::string>());
        if (!c) ctx.fail("no audio clip named \"" + j.get<std::string>() + "\"");
    }
};

}  // namespace engine
