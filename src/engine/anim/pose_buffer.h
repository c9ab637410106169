#pragma once
// Gathers what the playing clips of one animated object want for each transform channel,
// blends them by weight and writes the result once. Where the weights of a layer add up to
// less than one, the rest keeps the value from below (the lower layers, or the transform as
// it stood), so fades start and end without a jump.
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

class Transform;

class PoseBuffer {
public:
    void beginLayer();
    void add(Transform& t, AnimChannel c, const glm::vec4& value, float weight);
    // Mixes this layer over the layers below it by `layerWeight` (override blending).
    void endLayer(float layerWeight);
    // Writes every channel touched since the last apply to its transform.
    void apply();

private:
    struct Slot {
        Transform* t;
        AnimChannel c;
        glm::vec4 value;  // result so far (starts as the transform's current value)
        glm::vec4 sum{0.f};
        float weight = 0;
        bool touched = true;  // this frame; only touched slots are written
    };
    Slot& slot(Transform& t, AnimChannel c);
    std::vector<Slot> slots_;
    struct Key {
        const Transform* t;
        AnimChannel c;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<const void*>()(k.t) * 3 + size_t(k.c); }
    };
    std::unordered_map<Key, size_t, KeyHash> index_;
};

}  // namespace engine
