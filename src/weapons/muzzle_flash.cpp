#include "weapons/muzzle_flash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "weapons/gun.h"

namespace game {

namespace {
// Each shot's flame differs a little; the variation is its own sequence, not the game's random
// source, so shooting never shifts a seeded run's draws.
float shotVariation(uint32_t n, uint32_t salt) {
    uint32_t h = n * 2654435761u + salt * 40503u;
    h = (h ^ (h >> 15)) * 2246822519u;
    return float((h ^ (h >> 13)) & 0xffffu) / 65535.f;
}
uint32_t shotsFlashed = 0;
}  // namespace

float MuzzleFlash::intensity(float t) const {
    if (t < 0.f || t >= duration) return 0.f;
    // A hard first frame, a dip, a second lick of flame, then out.
    const float k = t / duration;
    static const float keys[] = {1.f, 0.55f, 0.85f, 0.3f, 0.f};
    float x = k * 4.f;
    int i = std::min(3, int(x));
    float f = x - float(i);
    return keys[i] + (keys[i + 1] - keys[i]) * f;
}

bool MuzzleFlash::partOfFlash(const engine::GameObject& go) const {
    for (const engine::GameObject* p = &go; p; p = p->parent())
        if (p == &gameObject()) return true;
    return false;
}

void MuzzleFlash::start() {
    born_ = engine::Time::time();
    shotsFlashed++;
    roll_ = shotVariation(shotsFlashed, 1) * 90.f;
    stretch_ = 0.8f + 0.45f * shotVariation(shotsFlashed, 2);
    // The rifle and the hands on it take the flame's light.
    if (Gun* gun = gameObject().getComponentInParent<Gun>())
        for (auto* r : gun->gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
            if (partOfFlash(r->gameObject())) continue;
            std::vector<engine::Material*> mats = r->materials();
            for (size_t i = 0; i < mats.size(); i++)
                if (mats[i] && mats[i]->hasProperty("_EmissionColor"))
                    lit_.push_back({r, i, mats[i]->getColor("_EmissionColor")});
        }
    lateUpdate();
}

void MuzzleFlash::lateUpdate() {
    if (out_) return;
    const float t = float(engine::Time::time() - born_);
    const float k = intensity(t);
    if (k <= 0.f && t > 0.f) {
        putOut();
        return;
    }
    if (flame) {
        float s = 0.55f + 0.45f * k;
        flame->transform().setLocalScale({s, s, s * stretch_ * (0.7f + 0.3f * k)});
        flame->transform().setLocalEulerAngles({0.f, 0.f, roll_ + 25.f * (1.f - k)});
    }
    light(k);
}

void MuzzleFlash::light(float k) {
    // Materials are looked up each time: a renderer given new ones meanwhile is never written
    // through a stale pointer.
    for (Lit& l : lit_) {
        if (!l.renderer) continue;
        std::vector<engine::Material*> mats = l.renderer->materials();
        if (l.slot < mats.size() && mats[l.slot])
            mats[l.slot]->setColor("_EmissionColor", l.emission + lightColor * (lightStrength * k));
    }
}

void MuzzleFlash::putOut() {
    out_ = true;
    light(0.f);
    lit_.clear();
    if (flame) flame->setActive(false);
}

void MuzzleFlash::onDisable() {
    // Put away mid-flash (a weapon switch), the rifle must not keep the flame's glow.
    if (!out_ && started()) putOut();
}

ENGINE_REGISTER(MuzzleFlash)
void MuzzleFlash::describe(engine::Describe<MuzzleFlash>& d) {
    d.field("duration", &MuzzleFlash::duration)
        .field("lightColor", &MuzzleFlash::lightColor)
        .field("lightStrength", &MuzzleFlash::lightStrength)
        .field("flame", &MuzzleFlash::flame);
}

}  // namespace game
