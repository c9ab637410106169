/*
 * Works out which part of the shadow map's square is worth drawing, and which casters matter to
 * it. ShadowReceivers must have run finish before its bounds or travel are read; the bounds close
 * off a ViewVolume and the travel limits how far a caster is swept in catchesShadow. addOverlap
 * gives the light-view rectangle of what a camera sees, which is the form fit takes and snaps to
 * whole texels. Of all this only the fineness per axis carries over from one fit to the next.
 */
#include "engine/render/shadow_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"

namespace engine::render {
namespace {
// Normals pointing into the box.
void boxPlanes(const glm::vec3& lo, const glm::vec3& hi, glm::vec4* out) {
    // Each plane is (normal, offset), and a point is inside when dot(normal, point) + offset is
    // not negative: with lo.x = 2, x = 5 gives 3 and x = 1 gives -1.
    out[0] = {1, 0, 0, -lo.x};
    out[1] = {-1, 0, 0, hi.x};
    out[2] = {0, 1, 0, -lo.y};
    out[3] = {0, -1, 0, hi.y};
    out[4] = {0, 0, 1, -lo.z};
    out[5] = {0, 0, -1, hi.z};
}
}  // namespace

ViewVolume ViewVolume::of(const Camera& c, float fogEnd, const glm::vec3& receiversLo,
                          const glm::vec3& receiversHi) {
    const Transform& t = c.transform();
    glm::vec3 eye = t.position(), f = t.forward(), u = t.up(), r = t.right();
    // The far distance is held a little past the near one, so odd clip settings still leave a
    // pyramid with some length.
    float reach = std::max(c.farClipPlane, std::max(c.nearClipPlane, 1e-4f) + 1e-3f);
    if (fogEnd > 0.f) reach = std::min(reach, fogEnd);
    // Half the height at the far end: 60 degrees at a reach of 100 gives about 57.7. The clamp
    // keeps the tangent away from zero and from its pole at a half angle of 90 degrees.
    float ty = std::tan(glm::radians(std::clamp(c.fieldOfView, 0.01f, 179.f)) * 0.5f) * reach;
    float tx = ty * c.aspect();
    glm::vec3 mid = eye + f * reach;
    const glm::vec3 corners[4] = {mid - r * tx - u * ty, mid + r * tx - u * ty, mid + r * tx + u * ty,
                                  mid - r * tx + u * ty};
    ViewVolume v;
    for (int i = 0; i < 4; i++) {
        glm::vec3 n = glm::normalize(glm::cross(corners[i] - eye, corners[(i + 1) % 4] - eye));
        // The view direction runs inside the pyramid, so a side whose normal points against it is
        // facing outwards and is turned round.
        if (glm::dot(n, f) < 0.f) n = -n;
        v.planes[i] = glm::vec4(n, -glm::dot(n, eye));
    }
    v.planes[4] = glm::vec4(-f, glm::dot(f, eye) + reach);
    boxPlanes(receiversLo, receiversHi, v.planes + 5);
    return v;
}

bool ViewVolume::catchesShadow(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& light,
                               float travel) const {
    for (const glm::vec4& p : planes) {
        // The corner of the box furthest along the plane's normal; if even this one is outside,
        // the whole box is.
        glm::vec3 inner(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        float at = glm::dot(glm::vec3(p), inner) + p.w;
        // Sweeping shifts the distance by travel times dot(normal, light): from -3 with a travel
        // of 10, a dot of 0.2 ends at -1 and rejects, 0.5 ends at 2 and keeps. Distance changes
        // linearly, so testing both ends is enough.
        if (at < 0.f && at + travel * glm::dot(glm::vec3(p), light) < 0.f) return false;
    }
    return true;
}

void ShadowReceivers::finish() {
    lo_ = glm::vec3(std::numeric_limits<float>::max());
    hi_ = glm::vec3(-std::numeric_limits<float>::max());
    for (const auto& [lo, hi] : boxes_) {
        lo_ = glm::min(lo_, lo);
        hi_ = glm::max(hi_, hi);
    }
    // The largest float marks a cell with no receiver over it; travel relies on that mark.
    std::fill(std::begin(lowest_), std::end(lowest_), std::numeric_limits<float>::max());
    if (boxes_.empty()) return;
    // The minimum cell size avoids dividing by zero when the receivers have no width on an axis.
    cell_ = glm::max(glm::vec2(hi_.x - lo_.x, hi_.z - lo_.z) / float(kCells), glm::vec2(1e-3f));
    for (const auto& [lo, hi] : boxes_) {
        glm::ivec2 a =
            glm::clamp(glm::ivec2((glm::vec2(lo.x, lo.z) - glm::vec2(lo_.x, lo_.z)) / cell_), 0, kCells - 1);
        glm::ivec2 b =
            glm::clamp(glm::ivec2((glm::vec2(hi.x, hi.z) - glm::vec2(lo_.x, lo_.z)) / cell_), 0, kCells - 1);
        for (int z = a.y; z <= b.y; z++)
            for (int x = a.x; x <= b.x; x++)
                lowest_[z * kCells + x] = std::min(lowest_[z * kCells + x], lo.y);
    }
}

float ShadowReceivers::travel(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& light) const {
    if (boxes_.empty()) return 0.f;
    // Not past the box round every receiver...
    float t = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; i++) {
        // The distance at which the box's trailing face leaves the receivers' box on this axis: a
        // top at 10 over a lowest bound of 0 with light.y = -0.5 gives 20. An axis the light does
        // not move along sets no limit.
        if (light[i] < 0.f) t = std::min(t, (hi[i] - lo_[i]) / -light[i]);
        if (light[i] > 0.f) t = std::min(t, (hi_[i] - lo[i]) / light[i]);
    }
    t = std::max(t, 0.f);
    if (light.y >= 0.f) return t;
    // ...nor below the lowest receiver under the ground it passes over that far: within that
    // stretch it is below them all sooner, and then it stretches no further.
    glm::vec2 from(std::min(lo.x, lo.x + light.x * t), std::min(lo.z, lo.z + light.z * t));
    glm::vec2 to(std::max(hi.x, hi.x + light.x * t), std::max(hi.z, hi.z + light.z * t));
    glm::vec2 base(lo_.x, lo_.z);
    // Ground outside the grid is clamped to its edge cells, which keeps the indices valid.
    glm::ivec2 a = glm::clamp(glm::ivec2(glm::floor((from - base) / cell_)), 0, kCells - 1);
    glm::ivec2 b = glm::clamp(glm::ivec2(glm::floor((to - base) / cell_)), 0, kCells - 1);
    float lowest = std::numeric_limits<float>::max();
    for (int z = a.y; z <= b.y; z++)
        for (int x = a.x; x <= b.x; x++) lowest = std::min(lowest, lowest_[z * kCells + x]);
    if (lowest == std::numeric_limits<float>::max()) return 0.f;
    // Continuing that example, if the lowest receiver under the sweep is at 6, the shadow ends
    // after 8 instead of 20.
    return std::clamp((hi.y - lowest) / -light.y, 0.f, t);
}

// The corners of an overlap of half-spaces are where three of their planes meet inside all the
// others: with seventeen planes, a few hundred small solves.
bool ViewVolume::addOverlap(const glm::mat4& toSpace, const glm::vec3& lo, const glm::vec3& hi,
                            glm::vec2& outLo, glm::vec2& outHi) const {
    constexpr int kAll = kPlanes + 6;
    glm::vec4 all[kAll];
    // Planes transform by the inverse transpose of the matrix that moves points.
    glm::mat4 toPlanes = glm::transpose(glm::inverse(toSpace));
    for (int i = 0; i < kPlanes; i++) {
        glm::vec4 p = toPlanes * planes[i];
        // Unit normals make the plane values true distances, which the slack below is measured in.
        all[i] = p / glm::length(glm::vec3(p));
    }
    boxPlanes(lo, hi, all + kPlanes);
    // A corner lies on its own three planes only up to rounding, so without slack it could fail
    // its own test.
    float slack = 1e-3f * std::max(1.f, glm::length(hi - lo));
    bool met = false;
    for (int a = 0; a < kAll; a++)
        for (int b = a + 1; b < kAll; b++)
            for (int c = b + 1; c < kAll; c++) {
                glm::vec3 na(all[a]), nb(all[b]), nc(all[c]);
                glm::vec3 bc = glm::cross(nb, nc);
                float det = glm::dot(na, bc);
                // Near-parallel planes share no single point, and dividing by so small a
                // determinant would throw the corner far off.
                if (std::abs(det) < 1e-6f) continue;
                glm::vec3 p =
                    (-all[a].w * bc - all[b].w * glm::cross(nc, na) - all[c].w * glm::cross(na, nb)) / det;
                bool inside = true;
                for (int i = 0; i < kAll && inside; i++)
                    inside = glm::dot(glm::vec3(all[i]), p) + all[i].w >= -slack;
                if (!inside) continue;
                met = true;
                // The bounds are only ever widened, so calls for several cameras can gather into
                // one rectangle.
                outLo = glm::min(outLo, glm::vec2(p));
                outHi = glm::max(outHi, glm::vec2(p));
            }
    return met;
}

ShadowWindow ShadowFit::fit(glm::vec2 origin, double texel, glm::ivec2 square, int size, glm::vec2 lo,
                            glm::vec2 hi) {
    ShadowWindow w;
    for (int axis = 0; axis < 2; axis++) {
        // The texels from i0 to i1 at a fineness: what is seen, a texel to spare on each side,
        // never past the square's edges (so nothing shadows that the square did not).
        double i0 = 0, i1 = 0;
        auto span = [&](int fine) {
            double ratio = std::exp2(fine * 0.5), t = texel / ratio;
            // The square's edges round inwards on the finer grid: first texel 3 at a ratio of
            // 1.414 is 4.24, so counting starts at 5. The 1e-6 stops rounding error from costing a
            // whole texel.
            double s0 = std::ceil(square[axis] * ratio - 1e-6);
            double s1 = std::floor((square[axis] + size) * ratio + 1e-6);
            i0 = std::max(s0, std::floor((lo[axis] - origin[axis]) / t) - 1.0);
            i1 = std::min(s1, std::ceil((hi[axis] - origin[axis]) / t) + 1.0);
            return i1 - i0;
        };
        // Finer only with room to spare, coarser as soon as it does not fit.
        int& fine = fineness_[axis];
        while (fine > 0 && span(fine) > size) fine--;
        while (fine < kFinest && span(fine + 1) <= size * 0.85) fine++;
        // The trials leave i0 and i1 at the last fineness tried, which may be one that was
        // refused, so they are set again for the chosen one.
        span(fine);
        w.step[axis] = texel / std::exp2(fine * 0.5);
        w.corner[axis] = origin[axis] + i0 * w.step[axis];
        // When what is seen misses the square, the ends cross and the window is empty.
        w.used[axis] = int(std::max(0.0, i1 - i0));
        w.first[axis] = i0;
        double ratio = std::exp2(fine * 0.5);
        w.squareFirst[axis] = std::ceil(square[axis] * ratio - 1e-6);
        w.squareEnd[axis] = std::floor((square[axis] + size) * ratio + 1e-6);
    }
    return w;
}

bool ShadowWindow::serves(const ShadowWindow& other) const {
    if (other.used.x <= 0 || other.used.y <= 0) return false;
    for (int axis = 0; axis < 2; axis++) {
        double end = first[axis] + used[axis];
        // No tolerance is needed: the texel indices are whole numbers, and equal steps are what
        // put both windows on one grid. First 10 with 100 used covers first 12 with 90, as 110
        // reaches past 102.
        if (step[axis] != other.step[axis] || first[axis] > other.first[axis] ||
            end < other.first[axis] + other.used[axis] || first[axis] < other.squareFirst[axis] ||
            end > other.squareEnd[axis])
            return false;
    }
    return true;
}

ShadowWindow ShadowWindow::widened(int margin, int size, glm::vec2 origin) const {
    ShadowWindow w = *this;
    for (int axis = 0; axis < 2; axis++) {
        // The spare texels are shared between both sides: 1000 used of 1024 leaves 12 each, even
        // for a margin of 20.
        double grow = std::min(margin, std::max(0, size - used[axis]) / 2);
        double i0 = std::max(squareFirst[axis], first[axis] - grow);
        double i1 = std::min(squareEnd[axis], first[axis] + used[axis] + grow);
        w.first[axis] = i0;
        w.used[axis] = int(i1 - i0);
        // Must be the origin given to fit, or the corner would no longer match the texel indices.
        w.corner[axis] = origin[axis] + i0 * step[axis];
    }
    return w;
}

}  // namespace engine::render
