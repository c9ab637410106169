// The soldiers' dress, painted in code when first drawn: a camouflage per uniform
// ("CamoWoodland", "CamoDesert", "CamoUrban", "CamoWinter"), the cloth's folds and seams
// ("SoldierFabric"), the load-bearing webbing's rows of straps ("SoldierWebbing"), a pouch
// with its flap and snap ("SoldierPouch"), a boot's leather and sole ("SoldierBoot"), and a
// face ("SoldierFace": eyes in their sockets, brows, the shade under the brim, short hair
// at the back; "SoldierJaw": the mouth and a day's stubble). SoldierLook puts them on the figure's parts by
// name.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/procedural.h"
#include "engine/render/texture.h"

namespace platform::fps {
namespace {

using engine::procedural::colourTexture;
using engine::procedural::DetailTexel;
using engine::procedural::detailTexture;
using engine::procedural::fbm;
using engine::procedural::noise;
using engine::procedural::smooth;

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;

// Blobs of up to three colours over a base, their outlines wavy: the noise is read through
// a warp of itself, so shapes run into each other like printed camouflage. `stretch` makes
// the blobs wider than tall. Thresholds pick how much of each colour shows.
struct Camo {
    glm::vec3 base;
    std::vector<glm::vec3> colours;
    std::vector<float> thresholds;
    int cells;
    uint32_t salt;
};
glm::vec3 paintCamo(const Camo& c, float u, float v) {
    float wu = u + 0.06f * (fbm(u, v, 4, 3, c.salt + 100) - 0.5f);
    float wv = v + 0.06f * (fbm(u, v, 4, 3, c.salt + 200) - 0.5f);
    glm::vec3 col = c.base;
    for (size_t i = 0; i < c.colours.size(); i++) {
        float n = fbm(wu, wv, c.cells + int(i), 4, c.salt + uint32_t(i) * 17u);
        float t = c.thresholds[i];
        col = glm::mix(col, c.colours[i], smooth(t, t + 0.035f, n));
    }
    // The weave and the print's unevenness.
    float weave = noise(u * 96.f, v * 96.f, 96, c.salt + 300);
    return col * (0.94f + 0.1f * weave) * (0.96f + 0.08f * fbm(u, v, 8, 2, c.salt + 400));
}

const Camo kWoodland{{0.4f, 0.42f, 0.3f},
                     {{0.24f, 0.3f, 0.17f}, {0.29f, 0.22f, 0.15f}, {0.09f, 0.09f, 0.08f}},
                     {0.46f, 0.55f, 0.63f},
                     5,
                     1};
const Camo kDesert{
    {0.72f, 0.65f, 0.5f}, {{0.58f, 0.55f, 0.41f}, {0.47f, 0.37f, 0.26f}}, {0.47f, 0.58f}, 3, 2};
const Camo kUrban{{0.56f, 0.57f, 0.59f},
                  {{0.39f, 0.4f, 0.42f}, {0.24f, 0.25f, 0.27f}, {0.1f, 0.1f, 0.11f}},
                  {0.48f, 0.56f, 0.64f},
                  5,
                  3};
const Camo kWinter{{0.9f, 0.91f, 0.93f}, {{0.76f, 0.78f, 0.8f}, {0.6f, 0.62f, 0.65f}}, {0.56f, 0.66f}, 4, 4};

// Cloth over a limb or the body: a fine weave, creases running round the part where it
// bends and bunches, and a stitched seam along one side of the tile.
DetailTexel fabric(float u, float v) {
    float weave = noise(u * 64.f, v * 64.f, 64, 11);
    float bunch = smooth(0.35f, 0.7f, fbm(u, v, 2, 3, 12));
    float crease = 0.5f + 0.5f * std::sin(kTwoPi * (v * 5.f + 0.6f * (fbm(u, v, 3, 3, 13) - 0.5f)));
    crease = crease * crease * crease;
    float seamD = std::min(u, 1.f - u);
    float seam = 1.f - smooth(0.006f, 0.018f, seamD);
    float stitch = seam * (0.5f + 0.5f * std::sin(kTwoPi * 48.f * v));
    DetailTexel t;
    t.height = weave * 0.08f + crease * bunch * 0.6f + seam * 0.25f;
    t.shade = (0.9f + 0.1f * (1.f - crease * bunch)) * (1.f - 0.08f * seam) * (1.f - 0.12f * stitch);
    return t;
}

// A stitched binding round the edge of a face of gear, `w` wide.
float binding(float u, float v, float w) {
    float e = std::min(std::min(u, 1.f - u), std::min(v, 1.f - v));
    return 1.f - smooth(w * 0.7f, w, e);
}

// Webbing: rows of strap sewn across the panel, tacked down in columns, with a bound edge.
DetailTexel webbing(float u, float v) {
    float row = v * 7.f;
    float fr = row - std::floor(row);
    float strap = smooth(0.1f, 0.16f, fr) * (1.f - smooth(0.66f, 0.72f, fr));
    float col = u * 5.f;
    float fc = col - std::floor(col);
    float tack = 1.f - smooth(0.01f, 0.025f, std::min(fc, 1.f - fc));
    float edge = binding(u, v, 0.05f);
    float weave = noise(u * 64.f, v * 64.f, 64, 21);
    DetailTexel t;
    t.height = strap * 0.35f * (1.f - tack * 0.5f) + edge * 0.5f + weave * 0.06f;
    t.shade = (0.93f + 0.07f * strap) * (1.f - 0.08f * tack * strap) * (0.95f + 0.05f * weave);
    return t;
}

// A pouch: a flap over the top third with its edge casting a line of shade, a press stud in
// the middle of the flap, the body a little swollen, the edges bound.
DetailTexel pouch(float u, float v) {
    const float flapEdge = 0.62f;
    float onFlap = smooth(flapEdge - 0.01f, flapEdge + 0.01f, v);
    float below = smooth(flapEdge - 0.08f, flapEdge, v) * (1.f - onFlap);
    float du = (u - 0.5f) * 1.2f, dv = v - 0.8f;
    float stud = 1.f - smooth(0.035f, 0.05f, std::sqrt(du * du + dv * dv));
    float swell = std::sin(kPi * u) * std::sin(kPi * std::min(v / flapEdge, 1.f));
    float edge = binding(u, v, 0.06f);
    float weave = noise(u * 64.f, v * 64.f, 64, 31);
    DetailTexel t;
    t.height = onFlap * 0.5f + swell * 0.3f + edge * 0.3f + stud * 0.4f + weave * 0.05f;
    t.shade = (1.f - 0.4f * below) * (1.f - 0.45f * stud) * (0.95f + 0.05f * weave) * (1.f - 0.1f * edge);
    return t;
}

// A boot: a dark treaded sole along the bottom with a welt above it, creased leather
// above.
DetailTexel boot(float u, float v) {
    float sole = 1.f - smooth(0.17f, 0.2f, v);
    float welt = 1.f - smooth(0.0f, 0.02f, std::abs(v - 0.22f));
    float tread = 0.5f + 0.5f * std::sin(kTwoPi * 10.f * u);
    float crease = std::pow(0.5f + 0.5f * std::sin(kTwoPi * (v * 3.f + 0.3f * fbm(u, v, 3, 2, 41))), 6.f);
    float grain = noise(u * 48.f, v * 48.f, 48, 42);
    DetailTexel t;
    t.height =
        sole * (0.3f + 0.2f * tread) + welt * 0.4f + (1.f - sole) * (crease * 0.3f + grain * 0.08f + 0.5f);
    t.shade = sole > 0.5f ? 0.5f : (0.92f + 0.1f * grain) * (1.f - 0.2f * crease) * (1.f - 0.25f * welt);
    return t;
}

// The face, laid on the head's sphere: u runs round from the right side (0.25 is straight
// ahead), v from the chin's underside up over the crown. Multiplied by the skin colour.
glm::vec3 face(float u, float v) {
    const float front = 0.25f;
    float du = u - front;
    glm::vec3 c(1.f);
    // The brow ridge and the brim of the headgear shade the eyes and forehead; the cheeks
    // turn away from the light toward the ears.
    c *= 1.f - 0.34f * smooth(0.48f, 0.6f, v);
    c *= 1.f - 0.16f * smooth(0.08f, 0.2f, std::abs(du));
    // Eye sockets, eyes with a glint of white, brows above.
    for (float side : {-1.f, 1.f}) {
        float eu = (du - side * 0.05f) / 0.034f, ev = (v - 0.565f) / 0.03f;
        float socket = 1.f - smooth(0.5f, 1.2f, std::sqrt(eu * eu + ev * ev));
        c *= 1.f - 0.38f * socket;
        float iu = (du - side * 0.05f) / 0.017f, iv = (v - 0.565f) / 0.012f;
        float eye = 1.f - smooth(0.7f, 1.f, std::sqrt(iu * iu + iv * iv));
        float wu = (du - side * 0.05f - side * 0.012f) / 0.008f;
        float white = (1.f - smooth(0.7f, 1.f, std::sqrt(wu * wu + iv * iv))) * (1.f - eye);
        c = glm::mix(c, glm::vec3(1.05f, 1.f, 0.95f), white * 0.6f);
        c = glm::mix(c, glm::vec3(0.12f, 0.09f, 0.08f), eye);
        float bu = (du - side * 0.052f) / 0.04f, bv = (v - 0.615f + 0.01f * bu * bu) / 0.01f;
        float brow = 1.f - smooth(0.6f, 1.f, std::sqrt(bu * bu + bv * bv));
        c = glm::mix(c, glm::vec3(0.28f, 0.2f, 0.15f), brow * 0.85f);
    }
    // Cheekbones catch a little colour; stubble darkens the jaw.
    float cheeks = 1.f - smooth(0.03f, 0.07f, std::abs(std::abs(du) - 0.07f) + std::abs(v - 0.49f) * 0.6f);
    c *= glm::mix(glm::vec3(1.f), glm::vec3(1.04f, 0.95f, 0.93f), cheeks);
    // Short hair round the back and sides of the head, under the headgear.
    float around = std::abs(du > 0.5f ? du - 1.f : (du < -0.5f ? du + 1.f : du));
    float hair = smooth(0.14f, 0.2f, around) * smooth(0.45f, 0.55f, v);
    c = glm::mix(c, glm::vec3(0.2f, 0.15f, 0.11f) * (0.85f + 0.3f * noise(u * 64.f, v * 32.f, 64, 32, 52)),
                 hair);
    return c;
}

// The jaw's sphere, below the face: the mouth where it meets the face, the lips a little
// redder, a shade under the lower lip and in the chin's cleft, a day's stubble.
glm::vec3 jaw(float u, float v) {
    float du = u - 0.25f;
    glm::vec3 c(1.f);
    float mu = du / 0.045f, mv = (v - 0.568f) / 0.016f;
    float mouth = 1.f - smooth(0.6f, 1.f, std::sqrt(mu * mu + mv * mv));
    float lu = du / 0.06f, lv = (v - 0.565f) / 0.035f;
    float lips = 1.f - smooth(0.5f, 1.f, std::sqrt(lu * lu + lv * lv));
    c *= glm::mix(glm::vec3(1.f), glm::vec3(1.0f, 0.8f, 0.78f), lips * 0.7f);
    c *= 1.f - 0.7f * mouth;
    float under = 1.f - smooth(0.02f, 0.05f, std::abs(v - 0.52f) + std::abs(du) * 0.4f);
    c *= 1.f - 0.15f * under;
    float stubble = smooth(0.2f, 0.6f, 0.5f + 0.5f * std::cos(du * 12.f)) * (1.f - lips) *
                    (0.7f + 0.3f * noise(u * 96.f, v * 48.f, 96, 48, 53));
    c *= 1.f - 0.16f * stubble;
    return c;
}

[[maybe_unused]] const bool registered = [] {
    auto camo = [](const char* name, const Camo* c) {
        engine::Texture2D::addGenerated(
            name, [c] { return colourTexture(128, [c](float u, float v) { return paintCamo(*c, u, v); }); });
    };
    camo("CamoWoodland", &kWoodland);
    camo("CamoDesert", &kDesert);
    camo("CamoUrban", &kUrban);
    camo("CamoWinter", &kWinter);
    auto detail = [](const char* name, float relief, DetailTexel (*paint)(float, float)) {
        engine::Texture2D::addGenerated(name, [=] { return detailTexture(128, relief, paint); });
    };
    detail("SoldierFabric", 0.012f, fabric);
    detail("SoldierWebbing", 0.012f, webbing);
    detail("SoldierPouch", 0.01f, pouch);
    detail("SoldierBoot", 0.01f, boot);
    engine::Texture2D::addGenerated("SoldierFace", [] { return colourTexture(128, face); });
    engine::Texture2D::addGenerated("SoldierJaw", [] { return colourTexture(128, jaw); });
    return true;
}();

}  // namespace
}  // namespace platform::fps
