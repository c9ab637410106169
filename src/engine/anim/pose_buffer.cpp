#include "engine/anim/pose_buffer.h"

#include "engine/core/transform.h"

namespace engine {

namespace {
glm::vec4 current(const Transform& t, AnimChannel c) {
    switch (c) {
        case AnimChannel::Position:
            return glm::vec4(t.localPosition(), 0.f);
        case AnimChannel::Scale:
            return glm::vec4(t.localScale(), 0.f);
        case AnimChannel::Rotation: {
            glm::quat q = t.localRotation();
            return {q.x, q.y, q.z, q.w};
        }
    }
    return glm::vec4(0.f);
}

glm::vec4 normalizeQuat(const glm::vec4& v, const glm::vec4& fallback) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}
}  // namespace

// Slots and their index stay from frame to frame (an animated object touches the same
// channels every frame), so a frame allocates nothing: a slot not yet touched this frame
// starts again from the transform as it stands.
PoseBuffer::Slot& PoseBuffer::slot(Transform& t, AnimChannel c) {
    auto [it, added] = index_.try_emplace(Key{&t, c}, slots_.size());
    if (added) slots_.push_back(Slot{&t, c, current(t, c)});
    Slot& s = slots_[it->second];
    if (!s.touched) s = Slot{&t, c, current(t, c)};
    s.touched = true;
    return s;
}

void PoseBuffer::beginLayer() {
    for (auto& s : slots_) {
        s.sum = glm::vec4(0.f);
        s.weight = 0;
    }
}

void PoseBuffer::add(Transform& t, AnimChannel c, const glm::vec4& value, float weight) {
    if (weight <= 0) return;
    Slot& s = slot(t, c);
    glm::vec4 v = value;
    // Quaternions q and -q are the same turn: sum them on the side of the base value.
    if (c == AnimChannel::Rotation && glm::dot(v, s.value) < 0) v = -v;
    s.sum += v * weight;
    s.weight += weight;
}

void PoseBuffer::endLayer(float layerWeight) {
    if (layerWeight <= 0) return;
    layerWeight = std::min(layerWeight, 1.f);
    for (auto& s : slots_) {
        if (s.weight <= 0) continue;
        glm::vec4 layer = s.weight >= 1 ? s.sum / s.weight : s.sum + s.value * (1 - s.weight);
        if (s.c == AnimChannel::Rotation) {
            layer = normalizeQuat(layer, s.value);
            if (glm::dot(layer, s.value) < 0) layer = -layer;
            s.value = normalizeQuat(glm::mix(s.value, layer, layerWeight), layer);
        } else {
            s.value = glm::mix(s.value, layer, layerWeight);
        }
    }
}

void PoseBuffer::apply() {
    for (auto& s : slots_) {
        if (!s.touched) continue;
        s.touched = false;
        switch (s.c) {
            case AnimChannel::Position:
                s.t->setLocalPosition(glm::vec3(s.value));
                break;
            case AnimChannel::Scale:
                s.t->setLocalScale(glm::vec3(s.value));
                break;
            case AnimChannel::Rotation:
                s.t->setLocalRotation(glm::quat(s.value.w, s.value.x, s.value.y, s.value.z));
                break;
        }
    }
}

}  // namespace engine
