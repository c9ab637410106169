#pragma once
// A clip: keyframed curves that move, turn and scale child transforms, addressed by their
// path below the animated object ("Bolt", "Body/Magazine"; "" is the object itself).
// Clips come from data (inline in a component's fields or data/animations/<name>.json) or
// are built in code: the rifles build their bolt and reload clips this way.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"  // before the codecs: they use complete components
#include "engine/data/codec.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };
enum class Interpolation { Linear, Smooth };
enum class AnimChannel { Position, Rotation, Scale };

struct Keyframe {
    float time = 0;
    glm::vec4 value{0.f};  // xyz for position and scale; quaternion x, y, z, w for rotation
    Interpolation interpolation = Interpolation::Linear;  // of the segment after this key
};

struct AnimationTrack {
    std::string path;
    AnimChannel channel = AnimChannel::Position;
    std::vector<Keyframe> keys;  // sorted by time

    glm::vec4 sample(float time) const;
};

class AnimationClip {
public:
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::string source;  // the file it came from ("" when inline or built in code)

    AnimationClip() = default;
    explicit AnimationClip(std::string n, WrapMode w = WrapMode::Once) : name(std::move(n)), wrapMode(w) {}

    // Building in code. Keys may be added in any order.
    AnimationClip& positionKey(const std::string& path, float time, const glm::vec3& p,
                               Interpolation i = Interpolation::Linear);
    AnimationClip& rotationKey(const std::string& path, float time, const glm::quat& q,
                               Interpolation i = Interpolation::Linear);
    AnimationClip& eulerKey(const std::string& path, float time, const glm::vec3& degrees,
                            Interpolation i = Interpolation::Linear);
    AnimationClip& scaleKey(const std::string& path, float time, const glm::vec3& s,
                            Interpolation i = Interpolation::Linear);

    // The last key time, unless set longer.
    float length() const;
    void setLength(float seconds) { length_ = seconds; }

    // Clip-local time for a state's running time under a wrap mode.
    static float wrapTime(float time, float length, WrapMode mode);

private:
    AnimationTrack& track(const std::string& path, AnimChannel c);
    void addKey(const std::string& path, AnimChannel c, Keyframe k);
    float length_ = 0;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

// Reads a clip from its JSON form; errors name the JSON path through `ctx`.
AnimationClip readClip(const json& j, ReadContext& ctx);
json writeClip(const AnimationClip& clip);

// data/animations/<name>.json, read once and shared. Throws DataError naming the file.
ClipPtr loadClipFile(const std::string& name);
// Where animation files live; names with ".." or absolute paths are refused.
std::string animationFilePath(const std::string& name);
// Reads and parses data/animations/<name>.json (shared by clips and animator controllers).
json readAnimationFile(const std::string& name, std::string& path);

template <>
struct Codec<WrapMode> {
    static json write(WrapMode m);
    static void read(const json& j, WrapMode& m, ReadContext& c);
};

// A clip field: a file name under data/animations, or the clip itself inline.
template <>
struct Codec<ClipPtr> {
    static json write(const ClipPtr& clip);
    static void read(const json& j, ClipPtr& clip, ReadContext& c);
};

}  // namespace engine
