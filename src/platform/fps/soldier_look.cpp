#include "platform/fps/soldier_look.h"

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace platform::fps {

namespace {
// What each uniform is made of: its camouflage, the tints of the jacket, trousers and
// headgear over it, the webbing's, the gloves' and the boots' colours, the beret's and the
// helmet cover's.
struct Palette {
    const char* camo;
    float jacket, trousers, head;
    glm::vec4 gear, gloves, boots, beret, cover;
};
const Palette kPalettes[] = {
    {"CamoWoodland",
     1.f,
     0.9f,
     0.95f,
     {0.24f, 0.26f, 0.17f, 1},
     {0.14f, 0.14f, 0.12f, 1},
     {0.1f, 0.08f, 0.07f, 1},
     {0.22f, 0.28f, 0.16f, 1},
     {0.3f, 0.33f, 0.22f, 1}},
    {"CamoDesert",
     1.f,
     0.92f,
     0.96f,
     {0.52f, 0.44f, 0.31f, 1},
     {0.42f, 0.35f, 0.25f, 1},
     {0.5f, 0.4f, 0.28f, 1},
     {0.36f, 0.1f, 0.1f, 1},
     {0.62f, 0.56f, 0.42f, 1}},
    {"CamoUrban",
     1.f,
     0.88f,
     0.9f,
     {0.2f, 0.2f, 0.21f, 1},
     {0.08f, 0.08f, 0.09f, 1},
     {0.07f, 0.07f, 0.07f, 1},
     {0.09f, 0.09f, 0.1f, 1},
     {0.33f, 0.34f, 0.36f, 1}},
    {"CamoWinter",
     1.f,
     0.95f,
     1.f,
     {0.72f, 0.74f, 0.76f, 1},
     {0.3f, 0.31f, 0.33f, 1},
     {0.16f, 0.15f, 0.14f, 1},
     {0.2f, 0.26f, 0.36f, 1},
     {0.86f, 0.87f, 0.89f, 1}},
};
const glm::vec4 kSkins[] = {{0.80f, 0.60f, 0.46f, 1}, {0.60f, 0.43f, 0.31f, 1}, {0.40f, 0.28f, 0.20f, 1}};

enum class Part {
    Other,
    Jacket,
    Trousers,
    Pocket,
    Webbing,
    Pouch,
    Cloth,
    Skin,
    Jaw,
    Face,
    Glove,
    Head,
    Cover,
    Beret,
    Boot
};

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

Part partOf(std::string_view n) {
    for (auto p : {"Torso", "Shoulder", "UpperArm", "Forearm"})
        if (n == p) return Part::Jacket;
    for (auto p : {"Pelvis", "Thigh", "Shin"})
        if (n == p) return Part::Trousers;
    if (n == "ThighPocket") return Part::Pocket;
    for (auto p : {"Vest", "Pack", "KneePad"})
        if (n == p) return Part::Webbing;
    if (startsWith(n, "Pouch")) return Part::Pouch;
    for (auto p : {"Strap", "Bedroll", "Belt", "Cuff", "Collar"})
        if (startsWith(n, p)) return Part::Cloth;
    if (n == "Face") return Part::Face;
    for (auto p : {"Nose", "Ears", "Neck"})
        if (n == p) return Part::Skin;
    if (n == "Jaw") return Part::Jaw;
    if (n == "Hand") return Part::Glove;
    if (n == "Helmet" || n == "Crown") return Part::Cover;
    if (n == "Brim" || n == "Peak") return Part::Head;
    if (n == "Cloth") return Part::Beret;
    if (n == "Boot" || n == "BootTop") return Part::Boot;
    return Part::Other;
}

// How often a pattern of `tile` metres repeats round and along a part, from its primitive
// and size: round a lathed part a whole number of times, so the pattern meets itself where
// the uv wraps; over a box's face by the face's size.
glm::vec2 repeats(const engine::MeshRenderer& r, float tile) {
    auto* filter = r.gameObject().getComponent<engine::MeshFilter>();
    std::string_view mesh = filter && filter->mesh ? std::string_view(filter->mesh->name) : "Cube";
    glm::vec3 s = glm::abs(r.transform().lossyScale());
    if (mesh == "Cube") return glm::max(glm::vec2(std::max(s.x, s.z), s.y) / tile, glm::vec2(0.25f));
    float round = glm::pi<float>() * 0.5f * (s.x + s.z);
    float along = mesh == "Sphere" ? glm::pi<float>() * 0.5f * s.y : 2.f * s.y;
    return {std::max(1.f, std::round(round / tile)), std::max(0.25f, along / tile)};
}

// A detail laid on by the mesh's uv (the figure moves, so not by the world).
void dress(engine::Material& m, const engine::MeshRenderer& r, const char* detail, float tile, float relief) {
    m.setTexture("_DetailTex", engine::Texture2D::find(detail));
    glm::vec2 k = tile > 0 ? repeats(r, tile) : glm::vec2(1);
    m.setVector("_DetailTex_ST", {k.x, k.y, 0, 0});
    m.setVector("_Detail", {1, relief, 0, 1});
}

void camouflage(engine::Material& m, const engine::MeshRenderer& r, const Palette& pal, float tint) {
    m.setColor({tint, tint, tint, 1});
    m.setTexture("_MainTex", engine::Texture2D::find(pal.camo));
    glm::vec2 k = repeats(r, 0.45f);
    m.setVector("_MainTex_ST", {k.x, k.y, 0, 0});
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
        engine::Material* m = r->material();
        if (!m) continue;
        switch (part) {
            case Part::Jacket:
                camouflage(*m, *r, pal, pal.jacket);
                dress(*m, *r, "SoldierFabric", 0.3f, 1.0f);
                break;
            case Part::Trousers:
                camouflage(*m, *r, pal, pal.trousers);
                dress(*m, *r, "SoldierFabric", 0.3f, 1.0f);
                break;
            case Part::Pocket:
                camouflage(*m, *r, pal, pal.trousers);
                dress(*m, *r, "SoldierPouch", 0, 0.8f);
                break;
            case Part::Head:
                camouflage(*m, *r, pal, pal.head);
                dress(*m, *r, "SoldierFabric", 0.3f, 0.4f);
                break;
            case Part::Webbing:
                m->setColor(pal.gear);
                dress(*m, *r, "SoldierWebbing", 0, 0.8f);
                break;
            case Part::Pouch:
                m->setColor(pal.gear);
                dress(*m, *r, "SoldierPouch", 0, 0.8f);
                break;
            case Part::Cloth:
                m->setColor(pal.gear);
                dress(*m, *r, "SoldierFabric", 0.3f, 0.5f);
                break;
            case Part::Glove:
                m->setColor(pal.gloves);
                dress(*m, *r, "SoldierFabric", 0.15f, 0.5f);
                break;
            case Part::Cover:  // a plain cloth cover: a print would gather at the dome's crown
                m->setColor(pal.cover);
                dress(*m, *r, "SoldierFabric", 0.3f, 0.5f);
                break;
            case Part::Beret:
                m->setColor(pal.beret);
                dress(*m, *r, "SoldierFabric", 0.6f, 0.3f);
                break;
            case Part::Boot:
                m->setColor(pal.boots);
                dress(*m, *r, "SoldierBoot", 0, 0.7f);
                // The boot's top is all leather: only the upper half of the pattern.
                if (r->gameObject().name() == "BootTop") m->setVector("_DetailTex_ST", {3, 0.5f, 0, 0.5f});
                break;
            case Part::Face:
                m->setColor(skin);
                m->setTexture("_MainTex", engine::Texture2D::find("SoldierFace"));
                break;
            case Part::Skin:
                m->setColor(skin);
                break;
            case Part::Jaw:
                m->setColor(skin);
                m->setTexture("_MainTex", engine::Texture2D::find("SoldierJaw"));
                break;
            case Part::Other:
                break;
        }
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
