#include "interface/hit_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "interface/ui_controller.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/fps/slow_motion_death.h"
#include "platform/fps/weapon_item.h"
#include "vision/vision_effect.h"
#include "weapons/gun.h"

namespace game {

namespace {
using engine::ui::Sprite;
using glm::vec2;

// Soft edge of about a pixel and a half on a 64-pixel sprite (p runs -1..1).
float cover(float d, float pixels = 64.f) {
    return std::clamp(0.5f - d * pixels * 0.5f / 1.5f, 0.f, 1.f);
}
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

// Four bars round the centre with a dot: a sniper's hip crosshair.
float crosshairShape(vec2 p) {
    float d = glm::length(p) - 0.075f;
    for (vec2 dir : {vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1)})
        d = std::min(d, segment(p, dir * 0.3f, dir * 0.8f, 0.075f));
    return d;
}
// Four diagonal ticks leaving the middle clear, so the target stays visible.
float hitMarkerShape(vec2 p) {
    float d = 1e9f;
    for (vec2 dir : {vec2(1, 1), vec2(-1, 1), vec2(1, -1), vec2(-1, -1)}) {
        vec2 u = glm::normalize(dir);
        d = std::min(d, segment(p, u * 0.34f, u * 0.9f, 0.075f));
    }
    return d;
}
float skullShape(vec2 p) {
    float cranium = glm::length((p - vec2(0, 0.18f)) * vec2(1.f, 1.08f)) - 0.62f;
    vec2 q = glm::abs(p - vec2(0, -0.42f)) - vec2(0.34f, 0.24f);
    float jaw = glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - 0.06f;
    float head = std::min(cranium, jaw);
    float eyes = std::min(glm::length(p - vec2(-0.25f, 0.08f)), glm::length(p - vec2(0.25f, 0.08f))) - 0.17f;
    float nose = std::max(std::abs(p.x) * 1.6f + (p.y + 0.2f), -(p.y + 0.26f) - 0.0f);
    float teeth = 1e9f;
    for (float x : {-0.17f, 0.f, 0.17f})
        teeth = std::min(teeth, segment(p, {x, -0.62f}, {x, -0.36f}, 0.035f));
    return std::max({head, -eyes, -(nose - 0.06f), -teeth});
}

// The hit sounds, made once at start like the engine's own clips (their own noise, never the
// game's random source).
engine::AudioClipRef synth(const char* name, float seconds, float (*wave)(float t, float noise)) {
    constexpr int kRate = 44100;
    std::vector<float> s(size_t(seconds * kRate));
    uint32_t seed = 0x9e3779b9u;
    float peak = 1e-6f;
    for (size_t i = 0; i < s.size(); i++) {
        seed = seed * 1664525u + 1013904223u;
        float noise = float(seed >> 8) / float(1u << 24) * 2.f - 1.f;
        s[i] = wave(float(i) / kRate, noise);
        peak = std::max(peak, std::abs(s[i]));
    }
    for (float& x : s) x *= 0.8f / peak;
    return std::make_shared<engine::AudioClip>(name, std::move(s), kRate, 1);
}
const bool soundsMade = [] {
    constexpr float tau = 6.2831853f;
    // A dry, bright tick: a short click of high tone over a breath of noise.
    engine::AudioClip::add(synth("HitTick", 0.09f, [](float t, float n) {
        return (std::sin(tau * 2300.f * t) * 0.8f + n * 0.35f) * std::exp(-t / 0.012f);
    }));
    // A ringing ping over a dull knock: a head shot is heard as well as seen.
    engine::AudioClip::add(synth("HeadShotPing", 0.35f, [](float t, float n) {
        float ring = std::sin(tau * 1480.f * t) * 0.7f + std::sin(tau * 2960.f * t + 0.6f) * 0.35f;
        float knock = std::sin(tau * 140.f * t) * std::exp(-t / 0.03f) + n * 0.3f * std::exp(-t / 0.01f);
        return ring * std::exp(-t / 0.09f) + knock * 0.8f;
    }));
    return true;
}();

// Draws a white shape and a softer, wider copy to lay under it in a dark tint, so the
// feedback reads over bright sky and dark cover alike.
void shapeWithShadow(const char* name, const char* shadow, float (*shape)(vec2)) {
    Sprite::draw(name, 64, 64, [shape](vec2 p) { return cover(shape(p)); });
    Sprite::draw(shadow, 64, 64,
                 [shape](vec2 p) { return std::clamp(1.f - (shape(p) - 0.02f) / 0.14f, 0.f, 1.f) * 0.9f; });
}
}  // namespace

void HitFeedback::makeSprites() {
    if (Sprite::find("HudCrosshair")) return;
    shapeWithShadow("HudCrosshair", "HudCrosshairShadow", crosshairShape);
    shapeWithShadow("HudHitMarker", "HudHitMarkerShadow", hitMarkerShape);
    shapeWithShadow("HudSkull", "HudSkullShadow", skullShape);
    // The red edge: strongest at the screen's border, gone a third of the way in, and
    // softened toward the corners so the four pieces meet without seams.
    auto edge = [](float across, float along) {
        float k = std::clamp(1.f - across, 0.f, 1.f);
        float ends = std::clamp((1.f - std::abs(along)) * 3.f, 0.f, 1.f);
        return k * k * (0.35f + 0.65f * ends);
    };
    Sprite::draw("HudDamageEdgeLeft", 64, 64, [edge](vec2 p) { return edge((p.x + 1.f) * 0.5f, p.y); });
    Sprite::draw("HudDamageEdgeRight", 64, 64, [edge](vec2 p) { return edge((1.f - p.x) * 0.5f, p.y); });
    Sprite::draw("HudDamageEdgeTop", 64, 64, [edge](vec2 p) { return edge((1.f - p.y) * 0.5f, p.x); });
    Sprite::draw("HudDamageEdgeBottom", 64, 64, [edge](vec2 p) { return edge((p.y + 1.f) * 0.5f, p.x); });
    // The arc that points at the shooter: a band of the ring round the crosshair, thickest
    // in its middle, with a notch pointing outward.
    Sprite::draw("HudDamageArc", 256, 256, [](vec2 p) {
        float r = glm::length(p);
        float ang = std::atan2(p.x, p.y);  // 0 straight up
        float span = 0.5f;                 // radians either side
        float t = std::clamp(1.f - std::abs(ang) / span, 0.f, 1.f);
        float half = 0.02f + 0.05f * t;
        float band = std::abs(r - 0.84f) - half;
        float tip =
            segment(p, {0.f, 0.86f}, {0.f, 0.99f}, 0.0f) - 0.06f * std::clamp((0.99f - r) / 0.13f, 0.f, 1.f);
        return std::max(cover(band, 256.f) * std::min(1.f, t * 4.f), cover(tip, 256.f));
    });
}

void HitFeedback::awake() {
    makeSprites();
}

void HitFeedback::start() {
    // The HUD already knows the mission's player; a canvas on its own finds it by tag.
    if (!player)
        if (auto* ui = getComponent<UIController>()) player = ui->fpsPlayer;
    if (!player)
        if (engine::GameObject* go = engine::GameObject::findWithTag("Player"))
            player = go->getComponent<platform::fps::FirstPersonPlayer>();
    (void)soundsMade;
    if (!hitSound) hitSound = engine::AudioClip::find("HitTick");
    if (!headShotSound) headShotSound = engine::AudioClip::find("HeadShotPing");
    engine::ui::Image* edges[4] = {edgeLeft.get(), edgeRight.get(), edgeTop.get(), edgeBottom.get()};
    for (int i = 0; i < 4; i++)
        if (edges[i]) edgeBase_[i] = edges[i]->color;
    // Rounds that landed before the HUD was up are not news.
    if (player) {
        strikesSeen_ = player->strikesLanded;
        hitsSeen_ = player->hitsTaken;
    }
    fade(0.f);
}

bool HitFeedback::crosshairWanted() const {
    if (!player || player->dead || platform::fps::SlowMotionDeath::running()) return false;
    platform::fps::WeaponItem* weapon = player->currentWeapon();
    if (!weapon) return false;
    // Through the scope the reticle is the aim; while the scope comes up (or goes down) the
    // rifle is on its way to the eye, so the hip mark goes as the raise starts.
    if (const Gun* gun = weapon->gameObject().getComponent<Gun>();
        gun &&
        (gun->Zooming || gun->scopeMoving() || (gun->alternateScope && gun->alternateScope->activeSelf())))
        return false;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    // A camera cut takes the view away from the player.
    if (auto* c = cam->gameObject().getComponent<platform::fps::FpsCameraController>();
        c && !c->isActiveAndEnabled())
        return false;
    // The sights belong to the scope: a goggle picture has no rifle to aim with.
    for (auto* sight : cam->gameObject().getComponents<VisionEffect>())
        if (sight->isActiveAndEnabled()) return false;
    return true;
}

void HitFeedback::showStrike() {
    marker = player->lastStrikeZone == 1 ? HeadShot : BodyHit;
    markerAge_ = 0.f;
    const engine::AudioClipRef& clip = marker == HeadShot ? headShotSound : hitSound;
    if (audio && clip) audio->playOneShot(clip);
}

void HitFeedback::showHit() {
    damageAge_ = 0.f;
    damageSide = 0.f;
    damageAhead = 0.f;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Toward the shooter is against the round's flight, judged on the ground plane of the view.
    glm::vec3 toShooter = -player->lastHitDirection;
    const engine::Transform& t = cam->transform();
    glm::vec3 right = t.right(), ahead = t.forward();
    right.y = ahead.y = 0.f;
    toShooter.y = 0.f;
    if (glm::length(toShooter) < 1e-4f || glm::length(right) < 1e-4f || glm::length(ahead) < 1e-4f) return;
    toShooter = glm::normalize(toShooter);
    damageSide = glm::dot(toShooter, glm::normalize(right));
    damageAhead = glm::dot(toShooter, glm::normalize(ahead));
}

void HitFeedback::update() {
    if (player) {
        if (player->strikesLanded != strikesSeen_) {
            strikesSeen_ = player->strikesLanded;
            showStrike();
        }
        if (player->hitsTaken != hitsSeen_) {
            hitsSeen_ = player->hitsTaken;
            showHit();
        }
    }
    crosshairShown = crosshairWanted();
    if (crosshair && crosshair->activeSelf() != crosshairShown) crosshair->setActive(crosshairShown);
    fade(engine::Time::realDeltaTime());
}

void HitFeedback::fade(float dt) {
    markerAge_ += dt;
    damageAge_ += dt;

    const float life = marker == HeadShot ? headMarkerTime : markerTime;
    if (marker != None && markerAge_ >= life) marker = None;
    auto showMarker = [&](engine::ui::CanvasGroup* g, bool on) {
        if (!g) return;
        if (g->gameObject().activeSelf() != on) g->gameObject().setActive(on);
        if (!on) return;
        // Pops in a little large, holds, then fades over its last third.
        float k = markerAge_ / life;
        g->alpha = std::clamp((1.f - k) * 3.f, 0.f, 1.f);
        float pop = 1.f + 0.45f * std::max(0.f, 1.f - markerAge_ / 0.08f);
        g->transform().setLocalScale({pop, pop, 1.f});
    };
    showMarker(hitMarker.get(), marker == BodyHit);
    showMarker(headMarker.get(), marker == HeadShot);

    damageLevel = damageAge_ < damageTime ? 1.f - std::pow(damageAge_ / damageTime, 1.5f) : 0.f;
    if (damage) {
        bool on = damageLevel > 0.f;
        if (damage->gameObject().activeSelf() != on) damage->gameObject().setActive(on);
        damage->alpha = damageLevel;
    }
    // Every edge glows a little; the side the round came from glows fully.
    const float weight[4] = {
        0.3f + 0.7f * std::max(0.f, -damageSide), 0.3f + 0.7f * std::max(0.f, damageSide),
        0.3f + 0.7f * std::max(0.f, damageAhead), 0.3f + 0.7f * std::max(0.f, -damageAhead)};
    engine::ui::Image* edges[4] = {edgeLeft.get(), edgeRight.get(), edgeTop.get(), edgeBottom.get()};
    for (int i = 0; i < 4; i++)
        if (edges[i]) edges[i]->color = glm::vec4(glm::vec3(edgeBase_[i]), edgeBase_[i].a * weight[i]);
    if (damageArrow) {
        // The arc is drawn pointing up (ahead); a UI turn is anticlockwise for positive angles.
        float deg = glm::degrees(std::atan2(damageSide, damageAhead));
        damageArrow->transform().setLocalEulerAngles({0.f, 0.f, -deg});
    }
}

ENGINE_REGISTER(HitFeedback)
void HitFeedback::describe(engine::Describe<HitFeedback>& d) {
    d.field("player", &HitFeedback::player)
        .field("crosshair", &HitFeedback::crosshair)
        .field("hitMarker", &HitFeedback::hitMarker)
        .field("headMarker", &HitFeedback::headMarker)
        .field("damage", &HitFeedback::damage)
        .field("edgeLeft", &HitFeedback::edgeLeft)
        .field("edgeRight", &HitFeedback::edgeRight)
        .field("edgeTop", &HitFeedback::edgeTop)
        .field("edgeBottom", &HitFeedback::edgeBottom)
        .field("damageArrow", &HitFeedback::damageArrow)
        .field("audio", &HitFeedback::audio)
        .field("hitSound", &HitFeedback::hitSound)
        .field("headShotSound", &HitFeedback::headShotSound)
        .field("markerTime", &HitFeedback::markerTime)
        .field("headMarkerTime", &HitFeedback::headMarkerTime)
        .field("damageTime", &HitFeedback::damageTime)
        .field("marker", &HitFeedback::marker)
        .field("damageLevel", &HitFeedback::damageLevel)
        .field("damageSide", &HitFeedback::damageSide)
        .field("damageAhead", &HitFeedback::damageAhead)
        .field("crosshairShown", &HitFeedback::crosshairShown);
}

}  // namespace game
