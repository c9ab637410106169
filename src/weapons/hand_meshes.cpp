// The shooter's arms on the rifle in the weapon view, made once at start: "RifleArmRight"
// (the right hand round the stock's wrist, the forearm running back and down to the elbow)
// and "RifleArmLeft" (the left hand cradling the fore-end from below, the forearm dropping
// away to the left), and "KnifeArm" (the right hand round the knife's handle). Each mesh has two parts:
// submesh 0 the glove (fingers curled round the grip, thumb, palm, a gauntlet cuff), submesh 1 the sleeve (a
// tapered forearm with a rolled cuff and a couple of creases). They are laid out in the rifle body's frame
// about the centre of the grip, which is each mesh's origin: the prefab puts each arm's object there (so the
// clips turn a hand about itself), and both move with the rifle's recoil, tilt and bob.
#include <cmath>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/mesh.h"

namespace game {
namespace {

using engine::Mesh;
using glm::vec3;

// Adds a primitive transformed by `m` into submesh `part` of `out`.
void append(Mesh& out, const Mesh& prim, const glm::mat4& m, size_t part) {
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const auto base = uint32_t(out.positions.size());
    for (size_t i = 0; i < prim.positions.size(); i++) {
        out.positions.push_back(vec3(m * glm::vec4(prim.positions[i], 1.f)));
        out.normals.push_back(glm::normalize(n * prim.normals[i]));
        out.uvs.push_back(i < prim.uvs.size() ? prim.uvs[i] : glm::vec2(0.f));
    }
    for (uint32_t k : prim.submeshes[0]) out.submeshes[part].push_back(base + k);
}

// Any two axes at right angles to `a`.
void basis(vec3 a, vec3& u, vec3& v) {
    u = glm::normalize(glm::cross(a, std::abs(a.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0)));
    v = glm::cross(a, u);
}

// An ellipsoid at `c` with half-axes along x, y and z of the given lengths.
void blob(Mesh& out, vec3 c, vec3 x, vec3 y, vec3 z, size_t part) {
    static const auto sphere = Mesh::sphere(12, 8);  // radius 0.5
    glm::mat4 m(glm::vec4(x * 2.f, 0.f), glm::vec4(y * 2.f, 0.f), glm::vec4(z * 2.f, 0.f), glm::vec4(c, 1.f));
    append(out, *sphere, m, part);
}
void ball(Mesh& out, vec3 c, float r, size_t part) {
    blob(out, c, {r, 0, 0}, {0, r, 0}, {0, 0, r}, part);
}

// A tapered tube from a (radius ra) to b (radius rb), open ends (balls or other tubes close them).
void tube(Mesh& out, vec3 a, vec3 b, float ra, float rb, size_t part, int segments = 12) {
    vec3 axis = b - a;
    float len = glm::length(axis);
    if (len < 1e-6f) return;
    axis /= len;
    vec3 u, v;
    basis(axis, u, v);
    const auto base = uint32_t(out.positions.size());
    const float slope = (ra - rb) / len;
    for (int end = 0; end < 2; end++)
        for (int s = 0; s <= segments; s++) {
            float ang = 6.2831853f * float(s) / float(segments);
            vec3 radial = u * std::cos(ang) + v * std::sin(ang);
            out.positions.push_back((end ? b : a) + radial * (end ? rb : ra));
            out.normals.push_back(glm::normalize(radial + axis * slope));
            out.uvs.push_back({float(s) / float(segments), float(end)});
        }
    const auto ring = uint32_t(segments + 1);
    for (uint32_t s = 0; s < uint32_t(segments); s++)
        for (uint32_t k : {s, s + ring, s + 1, s + 1, s + ring, s + ring + 1})
            out.submeshes[part].push_back(base + k);
}

// A jointed segment chain: tubes between the points, a ball at every joint.
void limb(Mesh& out, const std::vector<vec3>& joints, float r0, float r1, size_t part) {
    for (size_t i = 0; i < joints.size(); i++) {
        float t = joints.size() > 1 ? float(i) / float(joints.size() - 1) : 0.f;
        float r = r0 + (r1 - r0) * t;
        ball(out, joints[i], r, part);
        if (i + 1 < joints.size()) {
            float rn = r0 + (r1 - r0) * float(i + 1) / float(joints.size() - 1);
            tube(out, joints[i], joints[i + 1], r, rn, part);
        }
    }
}

// How a hand holds its grip: the grip's centre line (`centre`, `axis`), its radius, where the
// palm sits round it (`palmAngle`, radians from `zero` toward axis × zero), which way the
// fingers wrap (`wrap` ±1), where the index finger sits along the axis and which way the
// others follow (`stack` ±1), how far the fingers reach (`reach`), and the wrist and elbow.
struct Grip {
    vec3 centre, axis, zero;
    float radius;
    float palmAngle;
    float wrap;
    float indexAt;
    float stack;
    float reach;
    vec3 wrist, elbow;
};

std::shared_ptr<Mesh> arm(const char* name, const Grip& g) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->submeshes.resize(2);
    const vec3 a = glm::normalize(g.axis);
    const vec3 u = glm::normalize(g.zero - a * glm::dot(g.zero, a));
    const vec3 v = glm::cross(a, u);
    auto radial = [&](float ang) { return u * std::cos(ang) + v * std::sin(ang); };
    auto around = [&](float ang, float r, float s) { return g.centre + a * s + radial(ang) * r; };

    // Fingers: four of them, the middle longest, each in three joints curled round the grip.
    const float fingerR = 0.0095f;
    const float lengths[4][3] = {
        {0.04f, 0.026f, 0.021f}, {0.043f, 0.028f, 0.022f}, {0.04f, 0.026f, 0.021f}, {0.032f, 0.021f, 0.018f}};
    for (int k = 0; k < 4; k++) {
        float s = g.indexAt + g.stack * 0.0195f * float(k);
        float r = g.radius + fingerR;
        float ang = g.palmAngle + g.wrap * 0.38f;
        std::vector<vec3> joints{around(g.palmAngle + g.wrap * 0.12f, g.radius + 0.02f, s)};
        for (float len : lengths[k]) {
            ang += g.wrap * len * g.reach / r;
            joints.push_back(around(ang, r, s));
        }
        limb(*m, joints, fingerR * 1.08f, fingerR * 0.9f, 0);
    }
    // The thumb: from the heel of the hand the other way round the grip, beside the index.
    {
        float s = g.indexAt - g.stack * 0.012f;
        float r = g.radius + 0.011f;
        std::vector<vec3> joints{around(g.palmAngle - g.wrap * 0.35f, g.radius + 0.024f, s + g.stack * 0.03f),
                                 around(g.palmAngle - g.wrap * 0.95f, r + 0.004f, s),
                                 around(g.palmAngle - g.wrap * 1.45f, r, s - g.stack * 0.006f)};
        limb(*m, joints, 0.0125f, 0.0105f, 0);
    }
    // Palm and back of the hand: a flattened blob against the grip, its heel toward the wrist.
    const float mid = g.indexAt + g.stack * 0.029f;
    const vec3 palm = around(g.palmAngle, g.radius + 0.02f, mid);
    const vec3 tangent = glm::cross(a, radial(g.palmAngle));
    blob(*m, palm, radial(g.palmAngle) * 0.02f, tangent * 0.038f, a * 0.045f, 0);
    // Knuckle ridge where the fingers leave the hand.
    for (int k = 0; k < 4; k++)
        ball(
            *m,
            around(g.palmAngle + g.wrap * 0.22f, g.radius + 0.024f, g.indexAt + g.stack * 0.0195f * float(k)),
            0.0115f, 0);
    // Gauntlet: heel of the palm to past the wrist.
    const vec3 toElbow = glm::normalize(g.elbow - g.wrist);
    tube(*m, palm, g.wrist, 0.03f, 0.031f, 0);
    ball(*m, palm, 0.03f, 0);
    tube(*m, g.wrist, g.wrist + toElbow * 0.03f, 0.031f, 0.032f, 0);

    // Sleeve: a rolled cuff over the gauntlet, then the forearm widening to the elbow with
    // two creases.
    const vec3 cuff = g.wrist + toElbow * 0.012f;
    tube(*m, cuff, cuff + toElbow * 0.04f, 0.039f, 0.041f, 1);
    tube(*m, cuff - toElbow * 0.002f, cuff, 0.033f, 0.039f, 1);
    const vec3 sleeveStart = cuff + toElbow * 0.04f;
    const float forearm = glm::length(g.elbow - sleeveStart);
    const float stations[] = {0.f, 0.3f, 0.34f, 0.62f, 0.66f, 1.f};
    const float radii[] = {0.038f, 0.043f, 0.046f, 0.048f, 0.051f, 0.055f};
    for (int i = 0; i + 1 < 6; i++) {
        vec3 p0 = sleeveStart + toElbow * (stations[i] * forearm);
        vec3 p1 = sleeveStart + toElbow * (stations[i + 1] * forearm);
        tube(*m, p0, p1, radii[i], radii[i + 1], 1, 16);
    }
    ball(*m, g.elbow, 0.055f, 1);
    // The arm turns about the hand: the grip's centre is the mesh's origin.
    for (vec3& p : m->positions) p -= g.centre;
    m->finish();
    return m;
}

bool registerArmMeshes() {
    // Right hand on the stock's wrist, just behind the action: the grip leans down and
    // forward like a pistol grip's, the palm behind and to the right, fingers wrapping round
    // the front, the index finger uppermost by the trigger.
    Mesh::add("RifleArmRight", arm("RifleArmRight", {.centre = {0.f, -0.03f, -0.245f},
                                                     .axis = {0.f, -0.75f, 0.66f},
                                                     .zero = {1.f, 0.f, 0.f},
                                                     .radius = 0.03f,
                                                     .palmAngle = -1.2f,
                                                     .wrap = 1.f,
                                                     .indexAt = -0.028f,
                                                     .stack = 1.f,
                                                     .reach = 1.f,
                                                     .wrist = {0.05f, -0.11f, -0.33f},
                                                     .elbow = {0.2f, -0.34f, -0.6f}}));
    // Left hand under the fore-end: palm below, fingers up the left side, thumb up the right,
    // the index finger foremost; the forearm drops away down and back to the left.
    Mesh::add("RifleArmLeft", arm("RifleArmLeft", {.centre = {0.f, -0.012f, 0.15f},
                                                   .axis = {0.f, 0.f, 1.f},
                                                   .zero = {1.f, 0.f, 0.f},
                                                   .radius = 0.034f,
                                                   .palmAngle = -1.5708f,
                                                   .wrap = -1.f,
                                                   .indexAt = 0.03f,
                                                   .stack = -1.f,
                                                   .reach = 0.78f,
                                                   .wrist = {-0.035f, -0.12f, 0.085f},
                                                   .elbow = {-0.22f, -0.38f, -0.1f}}));
    // Right hand round the knife's handle, blade forward: palm on the right, fingers under,
    // thumb over the top; the forearm runs back and down to the right.
    Mesh::add("KnifeArm", arm("KnifeArm", {.centre = {0.f, 0.f, 0.f},
                                           .axis = {0.f, 0.f, 1.f},
                                           .zero = {1.f, 0.f, 0.f},
                                           .radius = 0.02f,
                                           .palmAngle = 0.2f,
                                           .wrap = -1.f,
                                           .indexAt = 0.03f,
                                           .stack = -1.f,
                                           .reach = 1.f,
                                           .wrist = {0.045f, -0.035f, -0.085f},
                                           .elbow = {0.2f, -0.3f, -0.4f}}));
    return true;
}

[[maybe_unused]] const bool registered = registerArmMeshes();

}  // namespace
}  // namespace game
