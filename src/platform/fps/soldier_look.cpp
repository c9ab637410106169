#include "platform/fps/soldier_look.h"

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace platform::fps {

namespace {
struct Palette {
    glm::vec4 uniform, trousers, gear, head;
};
const Palette kPalettes[] = {
    {{0.30f, 0.35f, 0.20f, 1}, {0.27f, 0.31f, 0.18f, 1}, {0.21f, 0.24f, 0.15f, 1}, {0.28f, 0.32f, 0.19f, 1}},
    {{0.56f, 0.50f, 0.36f, 1}, {0.47f, 0.42f, 0.30f, 1}, {0.34f, 0.26f, 0.17f, 1}, {0.50f, 0.44f, 0.30f, 1}},
    {{0.36f, 0.37f, 0.39f, 1}, {0.24f, 0.25f, 0.27f, 1}, {0.10f, 0.10f, 0.11f, 1}, {0.12f, 0.12f, 0.13f, 1}},
    {{0.84f, 0.85f, 0.87f, 1}, {0.76f, 0.78f, 0.80f, 1}, {0.44f, 0.46f, 0.49f, 1}, {0.88f, 0.88f, 0.90f, 1}},
};
const glm::vec4 kSkins[] = {{0.80f, 0.60f, 0.46f, 1}, {0.60f, 0.43f, 0.31f, 1}, {0.40f, 0.28f, 0.20f, 1}};

enum class Part { Other, Uniform, Trousers, Gear, Skin, Head };

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

Part partOf(std::string_view n) {
    for (auto p : {"Torso", "Shoulder", "UpperArm", "Forearm", "Collar"})
        if (n == p) return Part::Uniform;
    for (auto p : {"Pelvis", "Thigh", "ThighPocket", "Shin"})
        if (n == p) return Part::Trousers;
    for (auto p : {"Vest", "Pouch", "Strap", "Pack", "Bedroll", "Belt", "KneePad", "Cuff"})
        if (startsWith(n, p)) return Part::Gear;
    for (auto p : {"Face", "Nose", "Jaw", "Ears", "Neck", "Hand"})
        if (n == p) return Part::Skin;
    for (auto p : {"Helmet", "Brim", "Crown", "Peak", "Cloth"})
        if (n == p) return Part::Head;
    return Part::Other;
}

// A small stable hash of where the soldier stands, so neighbours differ.
uint32_t placeHash(glm::vec3 p) {
    auto x = uint32_t(int32_t(std::lround(p.x * 4.f)));
    auto z = uint32_t(int32_t(std::lround(p.z * 4.f)));
    auto y = uint32_t(int32_t(std::lround(p.y * 4.f)));
    uint32_t h = x * 73856093u ^ z * 19349663u ^ y * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}
}  // namespace

void SoldierLook::awake() {
    uint32_t h = placeHash(transform().position());
    if (uniform < 0) uniform = int(h % 3u);
    if (headgear < 0) headgear = int((h / 3u) % 3u);
    if (skinTone < 0) skinTone = int((h / 9u) % 3u);
    apply();
}

void SoldierLook::apply() {
    const Palette& pal = kPalettes[glm::clamp(uniform, 0, 3)];
    const glm::vec4 skin = kSkins[glm::clamp(skinTone, 0, 2)];
    for (auto* r : gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
        Part part = partOf(r->gameObject().name());
        if (part == Part::Other) continue;
        glm::vec4 c = part == Part::Uniform    ? pal.uniform
                      : part == Part::Trousers ? pal.trousers
                      : part == Part::Gear     ? pal.gear
                      : part == Part::Skin     ? skin
                                               : pal.head;
        if (auto* m = r->material()) m->setColor(c);
    }
    // The headgear: the helmet's dome sits on the head itself (its name is what the ranges
    // recolour); the rim, the cap and the beret are under "Headgear".
    engine::GameObject* head = gameObject().findChild("Model/Hips/Spine1/Head");
    if (!head) return;
    auto show = [&](const char* path, bool on) {
        if (auto* o = head->findChild(path)) o->setActive(on);
    };
    show("Helmet", headgear == Helmet);
    show("Headgear/HelmetRim", headgear == Helmet);
    show("Headgear/Cap", headgear == Cap);
    show("Headgear/Beret", headgear == Beret);
}

ENGINE_REGISTER(SoldierLook)
void SoldierLook::describe(engine::Describe<SoldierLook>& d) {
    d.field("uniform", &SoldierLook::uniform)
        .field("headgear", &SoldierLook::headgear)
        .field("skinTone", &SoldierLook::skinTone)
        .method("apply", &SoldierLook::apply);
}

}  // namespace platform::fps
