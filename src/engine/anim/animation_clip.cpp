/*
 * Stores animation as keyed tracks, samples them at a given time, and moves clips to and from
 * JSON. Reading goes straight to readClip() for an inline object, or through loadClipFile() and
 * its cache for a name. readClip() feeds the public key builders, which all end in addKey(), where
 * key order and quaternion signs are settled. sample() depends on both, since it searches keys by
 * time and blends rotation components without checking either. Clips handed out are shared and
 * const, so they are completed before they are wrapped.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/data/scene_loader.h"

namespace engine {

namespace {

// glm's constructor takes w first, while keys store x, y, z, w.
glm::quat toQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 fromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Flat at the ends, Catmull-Rom slopes inside: the usual "auto" tangents of a curve editor.
glm::vec4 tangentAt(const std::vector<Keyframe>& k, size_t i) {
    if (i == 0 || i + 1 >= k.size()) return glm::vec4(0.f);
    float dt = k[i + 1].time - k[i - 1].time;
    if (dt <= 0) return glm::vec4(0.f);
    // The slope runs between the two neighbours: values 0, 2, 6 at times 0, 1, 3 give the middle
    // key (6 - 0) / 3 = 2 per second.
    return (k[i + 1].value - k[i - 1].value) / dt;
}

}  // namespace

glm::vec4 AnimationTrack::sample(float time) const {
    if (keys.empty()) return glm::vec4(0.f);
    // Outside the keyed range the nearest end key holds, which also guarantees a key on each side
    // of time further down.
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key strictly later than time ends the segment. Where two inner keys share a time,
    // the later one in the list starts it, so the value can jump there.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    size_t i1 = size_t(it - keys.begin());
    size_t i0 = i1 - 1;
    const Keyframe& a = keys[i0];
    const Keyframe& b = keys[i1];
    float h = b.time - a.time;
    float s = h > 0 ? (time - a.time) / h : 1.f;
    // The key that opens a segment decides how the whole segment is blended.
    if (a.interpolation == Interpolation::Linear) {
        if (channel == AnimChannel::Rotation)
            return fromQuat(glm::slerp(toQuat(a.value), toQuat(b.value), s));
        return glm::mix(a.value, b.value, s);
    }
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights: halfway, at s = 0.5, they are 0.5, 0.125, 0.5 and -0.125. Tangents are per
    // second, so the factor h scales them to the segment.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    glm::vec4 v =
        h00 * a.value + h10 * h * tangentAt(keys, i0) + h01 * b.value + h11 * h * tangentAt(keys, i1);
    if (channel == AnimChannel::Rotation) {
        // Keys share one hemisphere (see addKey), so the component curve stays on the
        // shortest arc; normalising puts it back on the unit sphere.
        float len = glm::length(v);
        // A sum of nearly zero length has no direction to normalise, so the earlier key stands in.
        return len > 1e-6f ? v / len : a.value;
    }
    return v;
}

AnimationTrack& AnimationClip::track(const std::string& path, AnimChannel c) {
    for (auto& t : tracks)
        if (t.path == path && t.channel == c) return t;
    // Growing the vector can move its elements, so a reference returned earlier must not be kept
    // across this.
    tracks.push_back(AnimationTrack{path, c, {}});
    return tracks.back();
}

void AnimationClip::addKey(const std::string& path, AnimChannel c, Keyframe k) {
    auto& t = track(path, c);
    // Keys stay sorted whatever order they arrive in, and one with an equal time goes after those
    // present.
    auto it = std::upper_bound(t.keys.begin(), t.keys.end(), k.time,
                               [](float v, const Keyframe& e) { return v < e.time; });
    t.keys.insert(it, k);
    if (c == AnimChannel::Rotation) {
        // Walks all keys because an insertion can upset the ones after it; each is compared with a
        // neighbour already settled. Negating a quaternion leaves its rotation unchanged.
        for (size_t i = 1; i < t.keys.size(); i++)
            if (glm::dot(t.keys[i].value, t.keys[i - 1].value) < 0) t.keys[i].value = -t.keys[i].value;
    }
}

AnimationClip& AnimationClip::positionKey(const std::string& path, float time, const glm::vec3& p,
                                          Interpolation i) {
    addKey(path, AnimChannel::Position, {time, glm::vec4(p, 0.f), i});
    return *this;
}
AnimationClip& AnimationClip::rotationKey(const std::string& path, float time, const glm::quat& q,
                                          Interpolation i) {
    addKey(path, AnimChannel::Rotation, {time, fromQuat(glm::normalize(q)), i});
    return *this;
}
AnimationClip& AnimationClip::eulerKey(const std::string& path, float time, const glm::vec3& degrees,
                                       Interpolation i) {
    return rotationKey(path, time, Transform::eulerToQuat(degrees), i);
}
AnimationClip& AnimationClip::scaleKey(const std::string& path, float time, const glm::vec3& s,
                                       Interpolation i) {
    addKey(path, AnimChannel::Scale, {time, glm::vec4(s, 0.f), i});
    return *this;
}

float AnimationClip::length() const {
    // A stored length can extend the clip beyond its last key but not cut it: 1 with a last key at
    // 2.5 gives 2.5.
    float l = length_;
    for (auto& t : tracks)
        if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
    return l;
}

float AnimationClip::wrapTime(float time, float length, WrapMode mode) {
    // Also keeps fmod from dividing by zero.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Once:
        case WrapMode::ClampForever:
            return std::clamp(time, 0.f, length);
        case WrapMode::Loop: {
            // fmod keeps the sign of time: -0.5 in a clip of length 2 stays -0.5 and is then
            // lifted to 1.5.
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One round trip is twice the length: for length 2, time 3 is on the way back and
            // gives 4 - 3 = 1.
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            return t > length ? 2 * length - t : t;
        }
    }
    return time;
}

// ---- JSON ------------------------------------------------------------------------------

namespace {

struct Named {
    const char* name;
    int value;
};
// The codec's write() indexes this table by the enum's value, so the rows must stay in that order.
constexpr Named kWrapNames[] = {{"once", 0}, {"loop", 1}, {"pingPong", 2}, {"clampForever", 3}};
// Two names share the rotation channel; readClip() tells them apart by the name.
constexpr Named kChannelNames[] = {
    {"localPosition", 0}, {"localRotation", 1}, {"localEulerAngles", 1}, {"localScale", 2}};

Interpolation readInterpolation(const json& j, ReadContext& c) {
    if (j == "linear") return Interpolation::Linear;
    if (j == "smooth") return Interpolation::Smooth;
    c.fail("expected \"linear\" or \"smooth\", got " + j.dump());
}

}  // namespace

json Codec<WrapMode>::write(WrapMode m) {
    return kWrapNames[int(m)].name;
}

void Codec<WrapMode>::read(const json& j, WrapMode& m, ReadContext& c) {
    if (j.is_string())
        for (auto& n : kWrapNames)
            if (j == n.name) {
                m = WrapMode(n.value);
                return;
            }
    c.fail("expected a wrap mode (\"once\", \"loop\", \"pingPong\", \"clampForever\"), got " + j.dump());
}

// The Scope objects follow the position in the JSON, such as tracks, 0, keys, 2, t, for the errors
// reported through c.
AnimationClip readClip(const json& j, ReadContext& c) {
    if (!j.is_object()) c.fail("expected a clip object, got " + j.dump());
    AnimationClip clip;
    if (auto it = j.find("name"); it != j.end()) {
        ReadContext::Scope s(c, "name");
        Codec<std::string>::read(*it, clip.name, c);
    }
    if (clip.name.empty()) c.fail("a clip needs a \"name\"");
    if (auto it = j.find("wrapMode"); it != j.end()) {
        ReadContext::Scope s(c, "wrapMode");
        Codec<WrapMode>::read(*it, clip.wrapMode, c);
    }
    if (auto it = j.find("length"); it != j.end()) {
        ReadContext::Scope s(c, "length");
        float l = 0;
        Codec<float>::read(*it, l, c);
        if (l < 0) c.fail("length must not be negative");
        clip.setLength(l);
    }
    auto tracks = j.find("tracks");
    // A clip without tracks is valid: it can have a length but poses nothing.
    if (tracks == j.end()) return clip;
    ReadContext::Scope st(c, "tracks");
    if (!tracks->is_array()) c.fail("expected an array of tracks");
    for (size_t ti = 0; ti < tracks->size(); ti++) {
        ReadContext::Scope s(c, std::to_string(ti));
        const json& t = (*tracks)[ti];
        if (!t.is_object()) c.fail("expected a track object");
        // An absent path means the animated object itself.
        std::string path = t.value("path", "");
        if (!t.contains("property")) c.fail("a track needs a \"property\"");
        std::string prop = t["property"].is_string() ? t["property"].get<std::string>() : "";
        const Named* channel = nullptr;
        for (auto& n : kChannelNames)
            if (prop == n.name) channel = &n;
        if (!channel)
            c.fail("unknown property " + t["property"].dump() +
                   " (expected localPosition, localRotation, localEulerAngles or localScale)");
        bool euler = prop == "localEulerAngles";
        Interpolation trackInterp = Interpolation::Linear;
        if (t.contains("interpolation")) {
            ReadContext::Scope si(c, "interpolation");
            trackInterp = readInterpolation(t["interpolation"], c);
        }
        // A track with no keys would sample as zeros, which as a scale would flatten the part.
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
            c.fail("a track needs a non-empty \"keys\" array");
        ReadContext::Scope sk(c, "keys");
        const json& keys = t["keys"];
        for (size_t ki = 0; ki < keys.size(); ki++) {
            ReadContext::Scope s2(c, std::to_string(ki));
            const json& k = keys[ki];
            if (!k.is_object() || !k.contains("t") || !k.contains("value"))
                c.fail("a key needs \"t\" and \"value\"");
            float time = 0;
            {
                ReadContext::Scope s3(c, "t");
                Codec<float>::read(k["t"], time, c);
                if (time < 0) c.fail("key time must not be negative");
            }
            Interpolation interp = trackInterp;
            if (k.contains("interpolation")) {
                ReadContext::Scope s3(c, "interpolation");
                interp = readInterpolation(k["interpolation"], c);
            }
            ReadContext::Scope s3(c, "value");
            switch (AnimChannel(channel->value)) {
                case AnimChannel::Position: {
                    glm::vec3 v;
                    Codec<glm::vec3>::read(k["value"], v, c);
                    clip.positionKey(path, time, v, interp);
                    break;
                }
                case AnimChannel::Scale: {
                    glm::vec3 v;
                    Codec<glm::vec3>::read(k["value"], v, c);
                    clip.scaleKey(path, time, v, interp);
                    break;
                }
                case AnimChannel::Rotation:
                    if (euler) {
                        glm::vec3 v;
                        Codec<glm::vec3>::read(k["value"], v, c);
                        clip.eulerKey(path, time, v, interp);
                    } else {
                        glm::vec4 v;
                        Codec<glm::vec4>::read(k["value"], v, c);  // x, y, z, w
                        // A zero quaternion cannot be normalised, which rotationKey() does next.
                        if (glm::length(v) < 1e-6f) c.fail("a rotation quaternion must not be zero");
                        clip.rotationKey(path, time, glm::quat(v.w, v.x, v.y, v.z), interp);
                    }
                    break;
            }
        }
    }
    return clip;
}

json writeClip(const AnimationClip& clip) {
    json j;
    j["name"] = clip.name;
    j["wrapMode"] = Codec<WrapMode>::write(clip.wrapMode);
    // The effective length is written, so one implied by the last key becomes explicit.
    j["length"] = clip.length();
    j["tracks"] = json::array();
    for (auto& t : clip.tracks) {
        json jt;
        jt["path"] = t.path;
        // Euler keys were turned into quaternions when added, so they come back as localRotation.
        jt["property"] = t.channel == AnimChannel::Position   ? "localPosition"
                         : t.channel == AnimChannel::Rotation ? "localRotation"
                                                              : "localScale";
        jt["keys"] = json::array();
        for (auto& k : t.keys) {
            json v = json::array();
            // The fourth component is only padding outside rotations.
            int n = t.channel == AnimChannel::Rotation ? 4 : 3;
            for (int i = 0; i < n; i++) v.push_back(k.value[i]);
            jt["keys"].push_back(
                {{"t", k.time},
                 {"value", v},
                 {"interpolation", k.interpolation == Interpolation::Linear ? "linear" : "smooth"}});
        }
        j["tracks"].push_back(jt);
    }
    return j;
}

std::string animationFilePath(const std::string& name) {
    // The name comes from scene data: keep it inside the animations folder.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return {};
    size_t start = 0;
    // Running up to and including the size lets a trailing slash produce a last, empty segment:
    // "a/" is refused, as are "a//b" and "../a".
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return {};
        start = end + 1;
    }
    return assetsDir() + "/animations/" + name + ".json";
}

json readAnimationFile(const std::string& name, std::string& path) {
    path = animationFilePath(name);
    if (path.empty()) throw DataError(name, "", "not a valid animation name (a path inside data/animations)");
    if (!std::ifstream(path)) throw DataError(path, "", "animation file not found");
    return readDataFile(path);
}

ClipPtr loadClipFile(const std::string& name) {
    static std::map<std::string, ClipPtr> cache;
    // A name is stored only after a successful read, so a failed one is tried again, while a
    // loaded one gives the same shared clip for the life of the program.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path;
    json j = readAnimationFile(name, path);
    ReadContext ctx;
    ctx.file = path;
    AnimationClip clip = readClip(j, ctx);
    // Lets the ClipPtr codec write the name back in place of the whole clip.
    clip.source = name;
    auto ptr = std::make_shared<const AnimationClip>(std::move(clip));
    cache[name] = ptr;
    return ptr;
}

json Codec<ClipPtr>::write(const ClipPtr& clip) {
    if (!clip) return nullptr;
    if (!clip->source.empty()) return clip->source;
    return writeClip(*clip);
}

void Codec<ClipPtr>::read(const json& j, ClipPtr& clip, ReadContext& c) {
    if (j.is_null()) {
        clip = nullptr;
        return;
    }
    if (j.is_string()) {
        try {
            clip = loadClipFile(j.get<std::string>());
        } catch (const DataError& e) {
            // Reported again through c so the error names the place that refers to the file as
            // well as the trouble inside it.
            c.fail("clip " + j.dump() + ": " + e.what());
        }
        return;
    }
    // An inline clip is neither cached nor given a source, so it is written out in full.
    clip = std::make_shared<const AnimationClip>(readClip(j, c));
}

}  // namespace engine
