/*
 * Turns a progress fraction into an eased one with a closed formula per curve, and translates
 * curve values to and from their text names. The functions keep no state, so the result depends
 * only on the arguments. The enum's numeric order ties the two halves together, because names are
 * found by casting the value to an index.
 */
#include "platform/tween/easing.h"

#include <cmath>
#include <numbers>

namespace platform::tween {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted so that its lowest point lies at its own centre.
// For t = 0.5 the second applies: t becomes about -0.045, and 7.5625 * t * t + 0.75 gives about
// 0.766.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Must stay in the order of the Ease enumerators, with one entry for each, since both lookups use
// the position as the value.
constexpr const char* kNames[] = {"linear",     "inQuad", "outQuad", "inOutQuad", "inCubic",   "outCubic",
                                  "inOutCubic", "inSine", "outSine", "inOutSine", "inExpo",    "outExpo",
                                  "inOutExpo",  "inBack", "outBack", "inOutBack", "outBounce", "outElastic"};
}  // namespace

float ease(Ease e, float t) {
    // Pins both ends exactly. The InExpo formula alone would give about 0.001 at t = 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = kBackOvershoot;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InExpo:
            return std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
        case Ease::InBack:
            // Dips below zero first: t = 0.5 gives about -0.088.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * u * u * ((s2 + 1) * u - s2);
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::OutElastic: {
            // The sine repeats every 0.3 of progress while the power of two shrinks its swing
            // around 1.
            constexpr float p = 0.3f;
            return std::pow(2.f, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
        }
    }
    return t;
}

const char* easeName(Ease e) {
    return kNames[int(e)];
}

// Matches the exact spelling, case included. When nothing matches, out keeps its old value.
bool easeFromName(std::string_view name, Ease& out) {
    for (int i = 0; i < int(std::size(kNames)); i++)
        if (name == kNames[i]) {
            out = Ease(i);
            return true;
        }
    return false;
}

}  // namespace platform::tween
