#pragma once
// The usual easing curves (Penner's equations): each maps progress 0..1 to 0..1, some
// overshooting on the way (back, elastic).
#include <string_view>

#include "engine/core/component.h"  // before the codecs: they use complete components
#include "engine/data/codec.h"

namespace platform::tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

constexpr float kBackOvershoot = 1.70158f;

float ease(Ease e, float t);

const char* easeName(Ease e);
bool easeFromName(std::string_view name, Ease& out);

}  // namespace platform::tween

// Scene files name easings: "outBack", "linear", ...
template <>
struct engine::Codec<platform::tween::Ease> {
    static json write(platform::tween::Ease e) { return platform::tween::easeName(e); }
    static void read(const json& j, platform::tween::Ease& e, ReadContext& c) {
        if (j.is_string() && platform::tween::easeFromName(j.get<std::string>(), e)) return;
        c.fail("expected an easing name such as \"outQuad\" or \"outBack\", got " + j.dump());
    }
};
