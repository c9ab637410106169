#pragma once
// Fitting the sun's shadow map to what the cameras show. The map is drawn over a square of the
// world seen along the light (the shadow distance in front of the main camera), on a grid of
// texels fixed in the world so shadow edges do not crawl as the view turns. Only the part of
// the square some camera can show is drawn, and where that part is small (a narrow view, the
// scope up, fog close in) the map covers it with finer texels, in steps of a square root of
// two, down to an eighth of the square's. Casters whose shadow cannot fall in any camera's
// view are left out.
#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace engine {
class Camera;
}

namespace engine::render {

// What a camera can show, as far as a shadow in it matters: the pyramid from its eye to its
// far plane or, nearer, the fog's end (beyond it a surface is the flat fog colour, shadowed
// or not), within the box that holds every surface that takes a shadow. The near plane is
// left out: the rifle's camera draws nearer than the world's.
struct ViewVolume {
    static constexpr int kPlanes = 11;
    glm::vec4 planes[kPlanes];  // the pyramid's four sides and far end, the box's six; normals in

    static ViewVolume of(const Camera& camera, float fogEnd, const glm::vec3& receiversLo,
                         const glm::vec3& receiversHi);

    // Whether a caster in the box [lo, hi] can throw its shadow into the volume, the shadow
    // running along `light` for at most `travel` (see ShadowReceivers): not when the box,
    // swept that far, lies wholly outside one of the volume's planes.
    bool catchesShadow(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& light, float travel) const;
    // Widens [outLo, outHi] by the x and y bounds, in the space `toSpace` maps the world to (a
    // rigid move: the light's view), of the part of the volume inside the box [lo, hi] of that
    // space; false when they do not meet.
    bool addOverlap(const glm::mat4& toSpace, const glm::vec3& lo, const glm::vec3& hi, glm::vec2& outLo,
                    glm::vec2& outHi) const;
};

// Where the surfaces that take a shadow lie this frame: the box round them all, and the lowest
// of them over a grid of cells across it. A shadow ends once it has passed below every surface
// it could fall on, so a caster's shadow reaches only so far along the light.
class ShadowReceivers {
public:
    void clear() { boxes_.clear(); }
    void add(const glm::vec3& lo, const glm::vec3& hi) { boxes_.push_back({lo, hi}); }
    void finish();  // after the last add
    glm::vec3 lo() const { return lo_; }
    glm::vec3 hi() const { return hi_; }
    bool empty() const { return boxes_.empty(); }
    // How far along `light` (a unit direction) a shadow from the box [lo, hi] can still fall
    // on something.
    float travel(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& light) const;

private:
    static constexpr int kCells = 32;  // per side
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes_;
    glm::vec3 lo_{0.f}, hi_{0.f};
    glm::vec2 cell_{1.f};
    float lowest_[kCells * kCells] = {};
};

// Where this frame's map lies on the square's grid, per axis: texels of `step` (light view
// units) from `corner`, of which the first `used` hold the part seen.
struct ShadowWindow {
    glm::dvec2 corner{0.0}, step{1.0};
    glm::ivec2 used{0};
    // On the grid of `step` counted from the grid's anchor: the first texel used, and the
    // square's first texel and the one past its last.
    glm::dvec2 first{0.0}, squareFirst{0.0}, squareEnd{0.0};

    // Whether a map drawn over this window can stand in for one drawn over `other`: texels of
    // the same size on the same grid, holding every texel `other` uses and none past its
    // square (so the picture is the one `other` would give).
    bool serves(const ShadowWindow& other) const;
    // This window with up to `margin` texels more on each side, within its square and within
    // `size` texels, so a view that sways a little is still served by it.
    ShadowWindow widened(int margin, int size, glm::vec2 origin) const;
};

class ShadowFit {
public:
    static constexpr int kFinest = 6;  // halvings of the texel's area: an eighth of its side

    // `origin`: the world's origin in the light's view (the grid's anchor); `texel`: the
    // square's texel; `square`: its first texel on the grid, per axis; `size`: texels across
    // the map; [lo, hi]: the light-view bounds of what is seen of the square.
    ShadowWindow fit(glm::vec2 origin, double texel, glm::ivec2 square, int size, glm::vec2 lo, glm::vec2 hi);
    glm::ivec2 fineness() const { return fineness_; }

private:
    glm::ivec2 fineness_{0};  // kept from frame to frame, so it does not flip back and forth
};

}  // namespace engine::render
