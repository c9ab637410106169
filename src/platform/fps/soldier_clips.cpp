#include "platform/fps/soldier_clips.h"

#include "engine/anim/animation.h"

namespace platform::fps {

namespace {
using engine::AnimationClip;
using engine::Interpolation;
using engine::WrapMode;

const char* kSpine = "Hips/Spine1";
const char* kLeftArm = "Hips/Spine1/LeftArm";
const char* kRightArm = "Hips/Spine1/RightArm";
const char* kLeftLeg = "Hips/LeftLeg";
const char* kRightLeg = "Hips/RightLeg";

// A looping stride: legs and arms swing opposite each other.
AnimationClip stride(const char* name, float period, float legSwing, float armSwing, float lean) {
    AnimationClip c(name, WrapMode::Loop);
    const Interpolation s = Interpolation::Smooth;
    for (int i = 0; i <= 4; i++) {
        float t = period * float(i) / 4.f;
        float phase = (i == 1) ? 1.f : (i == 3) ? -1.f : 0.f;
        c.eulerKey(kLeftLeg, t, {legSwing * phase, 0.f, 0.f}, s)
            .eulerKey(kRightLeg, t, {-legSwing * phase, 0.f, 0.f}, s)
            .eulerKey(kLeftArm, t, {-armSwing * phase, 0.f, 0.f}, s)
            .eulerKey(kRightArm, t, {armSwing * phase, 0.f, 0.f}, s)
            .eulerKey(kSpine, t, {lean, 0.f, 0.f}, s)
            .eulerKey("", t, {0.f, 0.f, 0.f}, s);
    }
    return c;
}

void aimPose(AnimationClip& c, float t, float recoil) {
    c.eulerKey(kRightArm, t, {-82.f - recoil, 0.f, 0.f})
        .eulerKey(kLeftArm, t, {-75.f - recoil, 25.f, 0.f})
        .eulerKey(kSpine, t, {-recoil * 0.5f, 0.f, 0.f})
        .eulerKey(kLeftLeg, t, {-8.f, 0.f, 0.f})
        .eulerKey(kRightLeg, t, {8.f, 0.f, 0.f})
        .eulerKey("", t, {0.f, 0.f, 0.f});
}
}  // namespace

void addSoldierClips(engine::Animation& a) {
    if (!a.state("idle")) {
        AnimationClip c("idle", WrapMode::Loop);
        for (float t : {0.f, 1.5f, 3.f}) {
            float breathe = t == 1.5f ? 2.f : 0.f;
            c.eulerKey(kSpine, t, {breathe, 0.f, 0.f}, Interpolation::Smooth)
                .eulerKey(kLeftArm, t, {4.f, 0.f, 4.f}, Interpolation::Smooth)
                .eulerKey(kRightArm, t, {-20.f, 0.f, -4.f}, Interpolation::Smooth)
                .eulerKey(kLeftLeg, t, {0.f, 0.f, 0.f})
                .eulerKey(kRightLeg, t, {0.f, 0.f, 0.f})
                .eulerKey("", t, {0.f, 0.f, 0.f});
        }
        a.addClip(std::move(c));
    }
    if (!a.state("walk")) a.addClip(stride("walk", 1.1f, 25.f, 15.f, 3.f));
    if (!a.state("run")) a.addClip(stride("run", 0.65f, 42.f, 35.f, 12.f));
    if (!a.state("aim")) {
        AnimationClip c("aim", WrapMode::Loop);
        aimPose(c, 0.f, 0.f);
        aimPose(c, 1.f, 0.f);
        a.addClip(std::move(c));
    }
    if (!a.state("fire")) {
        AnimationClip c("fire", WrapMode::Once);
        aimPose(c, 0.f, 0.f);
        aimPose(c, 0.05f, 6.f);
        aimPose(c, 0.18f, 0.f);
        a.addClip(std::move(c));
    }
    if (!a.state("death")) {
        // Falls backwards about the feet and stays down.
        AnimationClip c("death", WrapMode::ClampForever);
        c.eulerKey("", 0.f, {0.f, 0.f, 0.f})
            .eulerKey("", 0.25f, {-20.f, 0.f, 4.f})
            .eulerKey("", 0.7f, {-88.f, 0.f, 6.f})
            .eulerKey(kLeftArm, 0.f, {-30.f, 0.f, 0.f})
            .eulerKey(kLeftArm, 0.7f, {-150.f, 0.f, 20.f})
            .eulerKey(kRightArm, 0.f, {-30.f, 0.f, 0.f})
            .eulerKey(kRightArm, 0.7f, {-140.f, 0.f, -25.f})
            .eulerKey(kLeftLeg, 0.7f, {-15.f, 0.f, 0.f})
            .eulerKey(kRightLeg, 0.7f, {5.f, 0.f, 0.f});
        a.addClip(std::move(c));
    }
}

}  // namespace platform::fps
