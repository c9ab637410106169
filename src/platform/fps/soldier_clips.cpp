#include "platform/fps/soldier_clips.h"

#include <cmath>

#include "engine/anim/animation.h"

namespace platform::fps {

namespace {
using engine::AnimationClip;
using engine::Interpolation;
using engine::WrapMode;
using glm::vec3;

const char* kHips = "Hips";
const char* kSpine = "Hips/Spine1";
const char* kHead = "Hips/Spine1/Head";
const char* kLeftArm = "Hips/Spine1/LeftArm";
const char* kRightArm = "Hips/Spine1/RightArm";
const char* kLeftElbow = "Hips/Spine1/LeftArm/LeftElbow";
const char* kRightElbow = "Hips/Spine1/RightArm/RightElbow";
const char* kLeftLeg = "Hips/LeftLeg";
const char* kRightLeg = "Hips/RightLeg";
const vec3 kHipsRest{0.f, 0.95f, 0.f};
constexpr float kPi = 3.14159265f;
const Interpolation S = Interpolation::Smooth;

// One whole pose at time t: every joint the clips move, so a cross-fade between any two
// clips has a key for each (a joint without one would keep the last clip's angle).
struct Pose {
    vec3 hips = kHipsRest;
    vec3 root{0.f}, rootPos{0.f}, spine{0.f}, head{0.f};
    vec3 leftArm{0.f}, rightArm{0.f}, leftElbow{0.f}, rightElbow{0.f};
    vec3 leftLeg{0.f}, rightLeg{0.f}, leftKnee{0.f}, rightKnee{0.f};
};

void key(AnimationClip& c, float t, const Pose& p, Interpolation i = S) {
    c.positionKey(kHips, t, p.hips, i)
        .positionKey("", t, p.rootPos, i)
        .eulerKey("", t, p.root, i)
        .eulerKey(kSpine, t, p.spine, i)
        .eulerKey(kHead, t, p.head, i)
        .eulerKey(kLeftArm, t, p.leftArm, i)
        .eulerKey(kRightArm, t, p.rightArm, i)
        .eulerKey(kLeftElbow, t, p.leftElbow, i)
        .eulerKey(kRightElbow, t, p.rightElbow, i)
        .eulerKey(kLeftLeg, t, p.leftLeg, i)
        .eulerKey(kRightLeg, t, p.rightLeg, i)
        .eulerKey("Hips/LeftLeg/LeftKnee", t, p.leftKnee, i)
        .eulerKey("Hips/RightLeg/RightKnee", t, p.rightKnee, i);
}

// The rifle carried at the low ready: the right hand on the grip, the left under the
// handguard, the muzzle down and ahead.
Pose lowReady() {
    Pose p;
    p.rightArm = {-32.f, 0.f, 4.f};
    p.rightElbow = {-48.f, 0.f, 0.f};
    p.leftArm = {-38.f, 18.f, 0.f};
    p.leftElbow = {-62.f, 0.f, 0.f};
    p.leftKnee = p.rightKnee = {4.f, 0.f, 0.f};
    return p;
}

// Shouldered and aimed: the rifle along the right upper arm, level; the left arm across
// to the handguard; a fighting stance with the left foot ahead.
Pose aimed(float recoil = 0.f) {
    Pose p;
    p.rightArm = {-84.f - recoil, 0.f, 0.f};
    p.rightElbow = {-12.f, 0.f, 0.f};
    p.leftArm = {-72.f - recoil, 28.f, 0.f};
    p.leftElbow = {-38.f, 0.f, 0.f};
    p.spine = {5.f - recoil * 0.5f, 0.f, 0.f};
    p.head = {4.f, 0.f, 0.f};
    p.leftLeg = {-14.f, 0.f, 0.f};
    p.leftKnee = {14.f, 0.f, 0.f};
    p.rightLeg = {10.f, 0.f, 0.f};
    p.rightKnee = {8.f, 0.f, 0.f};
    p.hips = kHipsRest - vec3(0.f, 0.03f, 0.f);
    return p;
}

// A looping stride in eight keys: thighs swing opposite each other, the knee folds as its
// leg comes through, the hips dip at each footfall, the arms keep the rifle at the ready.
AnimationClip stride(const char* name, float period, float legSwing, float kneeFold, float armSwing,
                     float lean, float dip) {
    AnimationClip c(name, WrapMode::Loop);
    for (int i = 0; i <= 8; i++) {
        float a = 2.f * kPi * float(i) / 8.f;
        float s = std::sin(a), co = std::cos(a);
        Pose p = lowReady();
        p.leftLeg = {-legSwing * s, 0.f, 0.f};
        p.rightLeg = {legSwing * s, 0.f, 0.f};
        p.leftKnee = {6.f + kneeFold * std::max(0.f, co), 0.f, 0.f};
        p.rightKnee = {6.f + kneeFold * std::max(0.f, -co), 0.f, 0.f};
        p.leftArm.x += armSwing * s;
        p.rightArm.x -= armSwing * 0.4f * s;
        p.spine = {lean, -4.f * s, 0.f};
        p.hips = kHipsRest - vec3(0.f, dip * (1.f - std::fabs(co)), 0.f);
        key(c, period * float(i) / 8.f, p);
    }
    return c;
}
}  // namespace

void addSoldierClips(engine::Animation& a) {
    if (!a.state("idle")) {
        // Standing easy: a slow breath through the chest and shoulders, the head looking about.
        AnimationClip c("idle", WrapMode::Loop);
        for (int i = 0; i <= 4; i++) {
            float t = 1.f * float(i);
            float breathe = (i % 2 == 1) ? 1.f : 0.f;
            Pose p = lowReady();
            p.spine = {2.f * breathe, 0.f, 0.f};
            p.leftArm.x -= 2.f * breathe;
            p.rightArm.x -= 1.5f * breathe;
            p.head = {0.f, i == 1 ? 14.f : i == 3 ? -10.f : 0.f, 0.f};
            p.leftLeg = {0.f, 0.f, -3.f};
            p.rightLeg = {0.f, 0.f, 3.f};
            key(c, t, p);
        }
        a.addClip(std::move(c));
    }
    if (!a.state("walk")) a.addClip(stride("walk", 1.1f, 24.f, 38.f, 10.f, 4.f, 0.03f));
    if (!a.state("run")) a.addClip(stride("run", 0.66f, 42.f, 80.f, 18.f, 14.f, 0.06f));
    if (!a.state("aim")) {
        AnimationClip c("aim", WrapMode::Loop);
        key(c, 0.f, aimed());
        Pose sway = aimed();
        sway.spine.y = 1.5f;
        key(c, 1.f, sway);
        key(c, 2.f, aimed());
        a.addClip(std::move(c));
    }
    if (!a.state("fire")) {
        AnimationClip c("fire", WrapMode::Once);
        key(c, 0.f, aimed());
        key(c, 0.05f, aimed(7.f), Interpolation::Linear);
        key(c, 0.2f, aimed());
        a.addClip(std::move(c));
    }
    if (!a.state("death")) {
        // Hit, the knees give, and he goes over backwards: the body lands on its back, bounces
        // once and settles flat on the ground with the arms flung out. The root turns about
        // the feet and is lifted by the body's depth, so the back rests on the ground.
        AnimationClip c("death", WrapMode::ClampForever);
        Pose p = aimed();
        key(c, 0.f, p);
        p.rightArm = {-40.f, 0.f, -20.f};
        p.leftArm = {-50.f, 10.f, 25.f};
        p.spine = {-18.f, 8.f, 0.f};
        p.head = {-20.f, 0.f, 0.f};
        p.root = {-6.f, 0.f, 3.f};
        key(c, 0.12f, p);
        p.hips = kHipsRest - vec3(0.f, 0.22f, 0.f);
        p.leftLeg = {-38.f, 0.f, -6.f};
        p.rightLeg = {-24.f, 0.f, 8.f};
        p.leftKnee = {62.f, 0.f, 0.f};
        p.rightKnee = {48.f, 0.f, 0.f};
        p.root = {-32.f, 0.f, 6.f};
        p.rootPos = {0.f, 0.04f, 0.f};
        key(c, 0.32f, p);
        p.hips = kHipsRest - vec3(0.f, 0.1f, 0.f);
        p.leftLeg = {-18.f, 0.f, -10.f};
        p.rightLeg = {-8.f, 0.f, 12.f};
        p.leftKnee = {28.f, 0.f, 0.f};
        p.rightKnee = {14.f, 0.f, 0.f};
        p.rightArm = {-150.f, 0.f, -40.f};
        p.leftArm = {-135.f, 0.f, 45.f};
        p.rightElbow = {-25.f, 0.f, 0.f};
        p.leftElbow = {-35.f, 0.f, 0.f};
        p.spine = {-4.f, 6.f, 0.f};
        p.head = {-8.f, 25.f, 0.f};
        p.root = {-90.f, 0.f, 7.f};
        p.rootPos = {0.f, 0.13f, 0.f};
        key(c, 0.62f, p, Interpolation::Linear);
        Pose bounce = p;
        bounce.root = {-83.f, 0.f, 7.f};
        bounce.rootPos = {0.f, 0.16f, 0.f};
        key(c, 0.72f, bounce);
        p.root = {-89.f, 0.f, 7.f};
        p.head = {-2.f, 32.f, 0.f};
        p.rightArm = {-160.f, 0.f, -50.f};
        p.leftArm = {-140.f, 0.f, 55.f};
        key(c, 0.9f, p);
        a.addClip(std::move(c));
    }
}

}  // namespace platform::fps
