// The scenery's surfaces, painted in code the first time a scene names them: plaster,
// brick, dressed stone, corrugated sheet, clay roof tiles, cast concrete, planks and tent
// canvas, and windows with their frames and bars. Each is a detail texture for the lit shader (shade, relief,
// and where the material's second colour shows), laid on in world space by the material's `_Detail`, so the
// buildings keep their own colours and a wall reads as what it is made of.
#include <algorithm>
#include <cmath>

#include "engine/render/procedural.h"
#include "engine/render/texture.h"

namespace game {
namespace {

using engine::procedural::DetailTexel;
using engine::procedural::detailTexture;
using engine::procedural::fbm;
using engine::procedural::hash;
using engine::procedural::noise;
using engine::procedural::smooth;

constexpr float kTwoPi = 6.2831853f;

float wrap(float x) {
    return x - std::floor(x);
}

// Where (u, v) falls in a running bond of `across` units by `courses` courses, every other
// course shifted by half a unit: the unit's column and course, and the place within it.
struct BondCell {
    int col, row;
    float fu, fv;
};
BondCell bondCell(float u, float v, int across, int courses) {
    float cv = v * float(courses);
    int row = int(std::floor(cv));
    float cu = u * float(across) + ((row & 1) ? 0.5f : 0.f);
    int col = int(std::floor(cu));
    return {col % across, row % courses, cu - float(col), cv - float(row)};
}

// Brick in running bond over a tile: `across` bricks and `courses` courses of brick and
// joint, each brick its own shade, the mortar joints recessed. The brick's size in metres
// keeps the joint the same width whatever the tile.
DetailTexel brickBond(float u, float v, int across, int courses, float brickW, float brickH) {
    auto [col, row, fu, fv] = bondCell(u, v, across, courses);
    float ex = std::min(fu, 1.f - fu) * brickW, ey = std::min(fv, 1.f - fv) * brickH;
    float edge = std::min(ex, ey) + (noise(u * 90.f, v * 90.f, 90, 5) - 0.5f) * 0.004f;
    float face = smooth(0.004f, 0.011f, edge);
    float tone = hash(col, row, 6);
    float shade = 0.8f + 0.38f * tone;
    if (hash(col, row, 7) > 0.86f) shade *= 0.78f;  // a burnt one
    shade *= 0.93f + 0.14f * fbm(u, v, 32, 2, 8);
    DetailTexel t;
    t.shade = face * shade + (1.f - face) * (0.92f + 0.1f * noise(u * 64.f, v * 64.f, 64, 9));
    t.height = face * (0.8f + 0.2f * fbm(u, v, 40, 2, 10));
    t.groove = 1.f - face;
    return t;
}

// 225 x 75 mm per brick and joint over a 0.9 m tile: 4 bricks, 12 courses.
DetailTexel brick(float u, float v) {
    return brickBond(u, v, 4, 12, 0.225f, 0.075f);
}

// Rendered stucco over brick on a 6 m tile: a pebbly grain, soft blotches, faint rain
// streaks, and a patch where the render has fallen away to the brick beneath (the groove
// shows the second colour there, the bricks' joints darker).
DetailTexel plaster(float u, float v) {
    float grain = fbm(u, v, 128, 2, 1);
    float blotch = fbm(u, v, 6, 4, 2);
    float streak = noise(u * 48.f, v * 3.f, 48, 3, 3) * noise(u * 12.f, v * 2.f, 12, 2, 4);
    float fall = fbm(u, v, 2, 6, 5) * 0.65f + fbm(u, v, 5, 3, 6) * 0.35f;
    float patch = smooth(0.715f, 0.735f, fall);
    DetailTexel t;
    t.shade = 1.f + (blotch - 0.5f) * 0.2f + (grain - 0.5f) * 0.08f - smooth(0.3f, 0.7f, streak) * 0.05f;
    t.height = grain * 0.3f + blotch * 0.15f;
    if (patch > 0.f) {
        // 81 courses and 27 bricks across the 6 m: the bond of the wall under the render.
        DetailTexel b = brickBond(u, v, 27, 81, 0.222f, 0.074f);
        t.shade = t.shade * (1.f - patch) + (b.groove > 0.5f ? 1.25f : b.shade * 0.95f) * patch;
        t.height = t.height * (1.f - patch) + (b.height * 0.3f - 0.5f) * patch;
    }
    t.groove = patch;
    return t;
}

// Dressed stone in courses of unequal height, blocks of unequal length, their faces
// pillowed and their edges chipped; the joints show the mortar colour.
DetailTexel stone(float u, float v) {
    static const float rows[] = {0.0f, 0.16f, 0.35f, 0.5f, 0.68f, 0.84f, 1.0f};
    int row = 0;
    while (row < 5 && v >= rows[row + 1]) row++;
    float rowH = rows[row + 1] - rows[row];
    float fv = (v - rows[row]) / rowH;
    // Three or four blocks in the row, shifted by the row's own offset.
    int blocks = 3 + (row & 1);
    float x = wrap(u + hash(row, 0, 11));
    float cuts[6] = {0};
    float total = 0;
    for (int i = 0; i < blocks; i++) total += 0.7f + 0.6f * hash(row, i, 12);
    float at = 0;
    int block = 0;
    for (int i = 0; i < blocks; i++) {
        cuts[i] = at;
        at += (0.7f + 0.6f * hash(row, i, 12)) / total;
    }
    cuts[blocks] = 1.f;
    for (int i = 0; i < blocks; i++)
        if (x >= cuts[i]) block = i;
    float left = x - cuts[block], right = cuts[block + 1] - x;
    const float tile = 2.4f;  // metres
    float ex = std::min(left, right) * tile, ey = std::min(fv, 1.f - fv) * rowH * tile;
    float edge = std::min(ex, ey) + (fbm(u, v, 24, 3, 13) - 0.5f) * 0.03f;
    float face = smooth(0.006f, 0.02f, edge);
    float pillow = smooth(0.0f, 0.08f, edge);
    DetailTexel t;
    float tone = hash(row, block, 14);
    t.shade = face * (0.8f + 0.34f * tone) * (0.9f + 0.2f * fbm(u, v, 16, 3, 15)) + (1.f - face) * 0.95f;
    t.height = pillow * (0.7f + 0.3f * fbm(u, v, 20, 3, 16));
    t.groove = 1.f - face;
    return t;
}

// Corrugated sheet: thirteen ridges a metre, paint worn on the crowns, rain streaks, rust
// where the paint has gone (the groove shows the rust colour).
DetailTexel corrugated(float u, float v) {
    const int ridges = 13;
    float wave = 0.5f + 0.5f * std::sin(kTwoPi * float(ridges) * u);
    float streak = noise(u * 52.f, v * 3.f, 52, 3, 21);
    float rust = fbm(u, v, 3, 5, 22);
    float run = noise(u * 26.f, v * 2.f, 26, 2, 23);
    DetailTexel t;
    t.shade = 1.f + (fbm(u, v, 4, 3, 24) - 0.5f) * 0.14f + wave * 0.05f - smooth(0.5f, 0.9f, streak) * 0.12f;
    float lap = smooth(0.0f, 0.012f, std::min(u, 1.f - u));  // the sheet's edge lapped over the next
    t.shade *= 0.8f + 0.2f * lap;
    t.height = wave;
    t.groove = std::clamp(smooth(0.66f, 0.76f, rust) + smooth(0.8f, 0.98f, run) * 0.35f, 0.f, 1.f);
    return t;
}

// Clay tiles in courses of 25 cm, each course lapped over the one below it (its lower edge
// stands proud and shades the course beneath), barrel-shaped across, every tile its own
// firing; lichen (the second colour) on the lower parts.
DetailTexel roofTiles(float u, float v) {
    const int courses = 8;
    auto [col, row, fu, fv] = bondCell(u, v, 8, courses);
    float across01 = 2.f * fu - 1.f;
    float barrel = std::sqrt(std::max(0.f, 1.f - across01 * across01));
    float gap = smooth(0.0f, 0.07f, std::min(fu, 1.f - fu));
    DetailTexel t;
    t.height = barrel * 0.5f + (1.f - fv) * 0.6f;
    float tone = 0.82f + 0.34f * hash(col, row % courses, 31);
    float under = 1.f - 0.45f * smooth(0.72f, 1.0f, fv);  // in the shade of the course above
    t.shade = tone * under * (0.65f + 0.35f * gap) * (0.9f + 0.2f * fbm(u, v, 16, 3, 32));
    float lichen = smooth(0.58f, 0.78f, fbm(u, v, 6, 4, 33));
    t.groove = lichen * (1.f - fv) * 0.8f;
    return t;
}

// Cast concrete: formwork panels of 1.2 x 0.6 m with their seams and tie holes, mottled,
// pitted and streaked by rain.
DetailTexel concrete(float u, float v) {
    float pu = wrap(u * 2.f), pv = wrap(v * 4.f);
    float seam = smooth(0.0f, 0.006f, std::min(std::min(pu, 1.f - pu) * 1.2f, std::min(pv, 1.f - pv) * 0.6f));
    float hole = 1.f;
    for (float hx : {0.2f, 0.8f}) {
        float dx = (pu - hx) * 1.2f, dy = (pv - 0.5f) * 0.6f;
        hole = std::min(hole, smooth(0.008f, 0.014f, std::sqrt(dx * dx + dy * dy)));
    }
    float pores = fbm(u, v, 96, 2, 41);
    float streak = noise(u * 36.f, v * 1.5f, 36, 1, 42);
    DetailTexel t;
    t.shade = (1.f + (fbm(u, v, 4, 4, 43) - 0.5f) * 0.2f - smooth(0.5f, 0.9f, streak) * 0.1f +
               (pores - 0.5f) * 0.08f) *
              (0.86f + 0.14f * seam) * (0.55f + 0.45f * hole);
    t.height = pores * 0.25f + seam * 0.3f + hole * 0.3f;
    t.groove = 0;
    return t;
}

// Planks 15 cm wide standing side by side (doors, sheds, crates), each board its own shade,
// a groove between them, butt joints at different heights, grain along the board and the
// odd knot.
DetailTexel planks(float u, float v) {
    const int boards = 8;
    float bu = u * float(boards);
    int board = int(std::floor(bu));
    float fu = bu - float(board);
    board %= boards;
    float joint = hash(board, 0, 51);
    float fvJ = wrap(v - joint);
    float side = std::min(fu, 1.f - fu) * 0.15f;
    float end = std::min(fvJ, 1.f - fvJ) * 1.2f;
    float groove = smooth(0.002f, 0.006f, std::min(side, end * 1.5f));
    float warp = fbm(u, v, 4, 3, 52);
    float grain = 0.5f + 0.5f * std::sin((fu * 9.f + warp * 6.f + float(board) * 1.7f) * kTwoPi * 0.5f);
    float fine = noise(u * 128.f, v * 6.f, 128, 6, 53);
    float kx = (fu - 0.3f - 0.4f * hash(board, 1, 54)) * 0.15f;
    float ky = (wrap(v - hash(board, 2, 55)) - 0.5f) * 1.2f;
    float knot = 1.f - smooth(0.006f, 0.02f, std::sqrt(kx * kx * 1.0f + ky * ky * 0.25f));
    DetailTexel t;
    float tone = 0.82f + 0.32f * hash(board, 3, 56);
    t.shade = tone * (0.88f + 0.1f * grain + 0.08f * (fine - 0.5f)) * (1.f - 0.4f * knot) *
              (0.35f + 0.65f * groove);
    t.height = groove * (0.8f + 0.1f * grain) + fine * 0.1f;
    t.groove = 0;
    return t;
}

// Tent canvas: a fine weave, mottled by the weather, a stitched seam across every metre.
DetailTexel canvas(float u, float v) {
    float weave = 0.5f + 0.25f * std::sin(kTwoPi * 160.f * u) + 0.25f * std::sin(kTwoPi * 160.f * v);
    float seamD = std::abs(wrap(v) - 0.5f);
    float seam = 1.f - smooth(0.004f, 0.01f, seamD);
    float stitches = seam * (0.5f + 0.5f * std::sin(kTwoPi * 120.f * u));
    DetailTexel t;
    t.shade = (1.f + (fbm(u, v, 4, 4, 61) - 0.5f) * 0.2f + (weave - 0.5f) * 0.05f) * (1.f - 0.12f * seam);
    t.height = weave * 0.12f + seam * 0.4f + stitches * 0.1f;
    t.groove = 0;
    return t;
}

// A window laid on the pane by its own uv: a painted frame round the edge and a cross of
// glazing bars (the groove shows the frame's colour), four panes catching the sky in a
// diagonal sheen, dust gathered along their lower edges.
DetailTexel window(float u, float v) {
    float edge = std::min(std::min(u, 1.f - u), std::min(v, 1.f - v));
    float frame = 1.f - smooth(0.06f, 0.075f, edge);
    float bars = 1.f - smooth(0.015f, 0.025f, std::min(std::abs(u - 0.5f), std::abs(v - 0.55f)));
    float wood = std::max(frame, bars);
    float pu = u < 0.5f ? u / 0.5f : (u - 0.5f) / 0.5f, pv = v < 0.55f ? v / 0.55f : (v - 0.55f) / 0.45f;
    float sheen = smooth(0.15f, 0.0f, std::abs(pu + pv - 1.1f)) * 0.7f +
                  smooth(0.06f, 0.0f, std::abs(pu + pv - 1.45f)) * 0.4f;
    float dust = smooth(0.25f, 0.0f, pv) * 0.25f;
    DetailTexel t;
    t.shade = wood > 0.5f ? 1.f : (1.f + sheen) * (1.f + dust);
    t.height = wood;
    t.groove = wood;
    return t;
}

[[maybe_unused]] const bool registered = [] {
    auto add = [](const char* name, float relief, DetailTexel (*paint)(float, float), int size = 256) {
        engine::Texture2D::addGenerated(name, [=] { return detailTexture(size, relief, paint); });
    };
    add("SurfacePlaster", 0.004f, plaster, 512);
    add("SurfaceBrick", 0.012f, brick);
    add("SurfaceStone", 0.01f, stone);
    add("SurfaceCorrugated", 0.012f, corrugated);
    add("SurfaceRoofTiles", 0.012f, roofTiles);
    add("SurfaceConcrete", 0.006f, concrete);
    add("SurfacePlanks", 0.01f, planks);
    add("SurfaceCanvas", 0.006f, canvas);
    add("SurfaceWindow", 0.004f, window, 128);
    return true;
}();

}  // namespace
}  // namespace game
