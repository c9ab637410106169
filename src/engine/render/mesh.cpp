/*
 * Builds triangle meshes on the CPU and moves them to GL the first time they are bound. Generators
 * append vertices and indices through Builder or lathe() without caring about winding, then call
 * finish(), which turns triangles to match their normals, computes the bounds and marks the mesh
 * for upload. draw() goes through bind(), which uploads once and then only binds the vertex array
 * until finish() or release() clears the mark. One table by name holds primitives and meshes added
 * by code, and scene files refer to meshes through it.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>

#include "engine/core/log.h"
#include "engine/render/draw_batches.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {
// Allocated once and not freed, so the meshes held here do not run their destructors, with GL
// calls in them, while statics are torn down at exit.
std::map<std::string, std::shared_ptr<Mesh>>& meshes() {
    static auto* m = new std::map<std::string, std::shared_ptr<Mesh>>;
    return *m;
}

// Appends to submesh 0 only, which must exist; a new Mesh starts with one. Vertex normals must
// have length, since they are normalised here.
struct Builder {
    Mesh& m;
    uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(glm::normalize(n));
        m.uvs.push_back(uv);
        return uint32_t(m.positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        auto& idx = m.submeshes[0];
        idx.insert(idx.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat face: corner p, edges u and v.
    void face(glm::vec3 p, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
        // The corners run round the face (p, p+u, p+u+v, p+v), so the quad splits along the
        // diagonal from p to p+u+v.
        uint32_t a = vertex(p, n, {0, 0}), b = vertex(p + u, n, {1, 0}), c = vertex(p + u + v, n, {1, 1}),
                 d = vertex(p + v, n, {0, 1});
        quad(a, b, c, d);
    }
};

// A surface of revolution around Y: profile points (radius, y) with their normals.
void lathe(Mesh& m, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
           int segments) {
    // Needs at least two profile points and one segment, because both counts are divided by. Each
    // ring has segments + 1 vertices: the last repeats the first one's position with u = 1, so the
    // texture does not run backwards across the seam.
    Builder b{m};
    uint32_t base = uint32_t(m.positions.size());
    for (size_t r = 0; r < profile.size(); r++) {
        for (int s = 0; s <= segments; s++) {
            float a = glm::two_pi<float>() * float(s) / float(segments);
            glm::vec3 dir(std::cos(a), 0, std::sin(a));
            glm::vec3 p = dir * profile[r].x + glm::vec3(0, profile[r].y, 0);
            glm::vec3 n = dir * normals[r].x + glm::vec3(0, normals[r].y, 0);
            b.vertex(p, n, {float(s) / float(segments), float(r) / float(profile.size() - 1)});
        }
    }
    for (size_t r = 0; r + 1 < profile.size(); r++)
        for (int s = 0; s < segments; s++) {
            // With 16 segments a ring is 17 vertices, so r = 1, s = 2 gives i0 = base + 19 and i1
            // = base + 20, with j0 = base + 36 and j1 = base + 37 above them on the next ring.
            uint32_t i0 = base + uint32_t(r * (segments + 1) + s), i1 = i0 + 1;
            uint32_t j0 = i0 + uint32_t(segments + 1), j1 = j0 + 1;
            b.quad(i0, i1, j1, j0);
        }
}
}  // namespace

// The GL names and uploaded_ are left at their defaults. cpuReleased_ is copied because the arrays
// are: a copy of a mesh whose vertices were freed is just as empty, and needsRebuild() says so.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      submeshes(o.submeshes),
      boundsMin(o.boundsMin),
      boundsMax(o.boundsMax),
      keepCpuCopy(o.keepCpuCopy),
      cpuReleased_(o.cpuReleased_) {}

// Every index must be below positions.size(); nothing here checks it. An array of the wrong length
// is replaced whole, not padded.
void Mesh::finish() {
    // Must come before the winding pass, which reads normals. Normals made here follow the
    // winding, so a mesh given without them must already be wound outwards.
    if (normals.size() != positions.size()) recalculateNormals();
    if (uvs.size() != positions.size()) uvs.assign(positions.size(), glm::vec2(0));
    for (auto& idx : submeshes) {
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec3 a = positions[idx[i]], b = positions[idx[i + 1]], c = positions[idx[i + 2]];
            glm::vec3 n = normals[idx[i]] + normals[idx[i + 1]] + normals[idx[i + 2]];
            // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is +Z; with three
            // normals of -Z the dot product is -3, so b and c swap. A triangle without area gives
            // 0 and is left alone.
            if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(idx[i + 1], idx[i + 2]);
        }
    }
    // Starts inside out so that the first vertex sets both corners; an empty mesh would stay that
    // way, hence the reset to the origin below.
    boundsMin = glm::vec3(1e30f);
    boundsMax = glm::vec3(-1e30f);
    for (auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
    if (positions.empty()) boundsMin = boundsMax = glm::vec3(0);
    uploaded_ = false;
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0));
    for (auto& idx : submeshes)
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec3 a = positions[idx[i]], b = positions[idx[i + 1]], c = positions[idx[i + 2]];
            // Left unnormalised: its length is twice the triangle's area, so large triangles weigh
            // more in a shared vertex's normal.
            glm::vec3 n = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; k++) normals[idx[i + k]] += n;
        }
    // A vertex in no triangle, or whose sums cancel out, gets straight up instead of the NaN that
    // normalising zero would give.
    for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
}

std::shared_ptr<Mesh> Mesh::cube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    Builder b{*m};
    // Four vertices per face, 24 in all, so that each face has its own flat normal and full uv
    // square. The edges need not be ordered for winding: the first face has u x v = +Z against a
    // normal of -Z, and finish() turns it over.
    const float h = 0.5f;
    b.face({-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    b.face({h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.face({-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
    b.face({h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    b.face({-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    b.face({-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    std::vector<glm::vec2> prof, nrm;
    // Sweeps from the south pole to the north. With 10 rings, r = 5 is the equator: normal (1, 0)
    // and profile point (0.5, 0).
    for (int r = 0; r <= rings; r++) {
        float a = -glm::half_pi<float>() + glm::pi<float>() * float(r) / float(rings);
        nrm.push_back({std::cos(a), std::sin(a)});
        prof.push_back(nrm.back() * 0.5f);
    }
    lathe(*m, prof, nrm, segments);
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::capsule(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    std::vector<glm::vec2> prof, nrm;
    for (int r = 0; r <= rings; r++) {  // lower cap, then upper cap moved up by 1
        float a = -glm::half_pi<float>() + glm::half_pi<float>() * float(r) / float(rings);
        nrm.push_back({std::cos(a), std::sin(a)});
        prof.push_back(nrm.back() * 0.5f + glm::vec2(0, -0.5f));
    }
    // The equator ring appears twice, ending the lower cap at y = -0.5 and starting this one at y
    // = 0.5, both with a horizontal normal. lathe() joins the two into the straight side.
    for (int r = 0; r <= rings; r++) {
        float a = glm::half_pi<float>() * float(r) / float(rings);
        nrm.push_back({std::cos(a), std::sin(a)});
        prof.push_back(nrm.back() * 0.5f + glm::vec2(0, 0.5f));
    }
    lathe(*m, prof, nrm, segments);
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    // The side is just two rings with horizontal normals. The caps below add their own rim
    // vertices, because sharing these would round off the shading at the edge.
    lathe(*m, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, segments);
    Builder b{*m};
    for (int cap = 0; cap < 2; cap++) {
        float y = cap ? 1.f : -1.f;
        glm::vec3 n(0, y, 0);
        uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s < segments; s++) {
            float a0 = glm::two_pi<float>() * float(s) / float(segments);
            float a1 = glm::two_pi<float>() * float(s + 1) / float(segments);
            uint32_t p = b.vertex({0.5f * std::cos(a0), y, 0.5f * std::sin(a0)}, n, {0, 0});
            uint32_t q = b.vertex({0.5f * std::cos(a1), y, 0.5f * std::sin(a1)}, n, {1, 0});
            // The same order serves both caps. It faces down, which suits the lower one; finish()
            // turns the upper one.
            b.tri(centre, p, q);
        }
    }
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(int cells) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    Builder b{*m};
    for (int z = 0; z <= cells; z++)
        for (int x = 0; x <= cells; x++)
            b.vertex({-5 + 10.f * x / cells, 0, -5 + 10.f * z / cells}, {0, 1, 0},
                     {float(x) / cells, float(z) / cells});
    for (int z = 0; z < cells; z++)
        for (int x = 0; x < cells; x++) {
            uint32_t i = uint32_t(z * (cells + 1) + x);
            // A row holds cells + 1 vertices, so the next row starts that much later: with 10
            // cells the first quad is 0, 1, 12, 11. cells must be at least 1.
            b.quad(i, i + 1, i + cells + 2, i + cells + 1);
        }
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    Builder b{*m};
    b.face({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    m->finish();
    return m;
}

// The table is asked first, so a mesh added under a primitive's name takes its place. "box" gets
// an entry of its own, but its mesh is named "Cube" and is written back to files as that.
std::shared_ptr<Mesh> Mesh::find(const std::string& name) {
    auto& all = meshes();
    if (auto it = all.find(name); it != all.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "Cube" || name == "box")
        m = cube();
    else if (name == "Sphere")
        m = sphere();
    else if (name == "Capsule")
        m = capsule();
    else if (name == "Cylinder")
        m = cylinder();
    else if (name == "Plane")
        m = plane();
    else if (name == "Quad")
        m = quad();
    if (m) all[name] = m;
    return m;
}

// The mesh takes the key as its name, because that is what the codec writes and find() must
// resolve later. Replacing an entry affects later lookups only; holders of the old mesh keep it.
void Mesh::add(const std::string& name, std::shared_ptr<Mesh> mesh) {
    if (mesh) mesh->name = name;
    meshes()[name] = std::move(mesh);
}

// Arvo's way: the centre moved, the extents by the matrix's absolute values.
void Mesh::worldBounds(const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) const {
    // The matrix is taken as affine, since w is dropped.
    glm::vec3 c = glm::vec3(m * glm::vec4((boundsMin + boundsMax) * 0.5f, 1.f));
    glm::vec3 e = (boundsMax - boundsMin) * 0.5f;
    glm::mat3 a(m);
    // For half extents (1, 1, 0) turned 45 degrees about Z, x becomes 0.707 + 0.707 = 1.414, the
    // half width of the box round the turned square.
    glm::vec3 we = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
    lo = c - we;
    hi = c + we;
}

void Mesh::bind() {
    if (!render::hasContext()) return;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
    }
    // Bound before the buffers because attribute pointers and the element buffer binding are
    // recorded in the vertex array. It is also all that an already uploaded mesh needs.
    glBindVertexArray(vao_);
    if (uploaded_) return;
    size_t n = positions.size();
    // Interleaved, 12 floats a vertex: position, normal, uv, colour, at byte offsets 0, 12, 24 and
    // 32 with a stride of 48. The attribute pointers below must match this layout.
    std::vector<float> data;
    data.reserve(n * 12);
    for (size_t i = 0; i < n; i++) {
        glm::vec4 c = i < colors.size() ? colors[i] : glm::vec4(1);
        glm::vec3 nn = i < normals.size() ? normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0);
        data.insert(data.end(), {positions[i].x, positions[i].y, positions[i].z, nn.x, nn.y, nn.z, uv.x, uv.y,
                                 c.r, c.g, c.b, c.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // The number of submeshes may have changed since the last upload, so index buffers are made
    // anew, while the vertex buffer is refilled under its old name.
    if (!ebos_.empty()) glDeleteBuffers(GLsizei(ebos_.size()), ebos_.data());
    ebos_.assign(submeshes.size(), 0);
    glGenBuffers(GLsizei(ebos_.size()), ebos_.data());
    for (size_t s = 0; s < submeshes.size(); s++) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebos_[s]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(submeshes[s].size() * 4), submeshes[s].data(),
                     GL_STATIC_DRAW);
    }
    uploaded_ = true;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // From here on the arrays must be refilled before another upload.
    if (!keepCpuCopy) {
        for (auto* v : {&positions, &normals}) std::vector<glm::vec3>().swap(*v);
        std::vector<glm::vec2>().swap(uvs);
        std::vector<glm::vec4>().swap(colors);
        cpuReleased_ = true;
    }
}

void Mesh::draw(size_t s) {
    if (s < submeshes.size()) draw(s, 0, submeshes[s].size());
}

void Mesh::draw(size_t s, size_t first, size_t count) {
    // Checking first against the size also keeps the subtraction below from wrapping round.
    if (!render::hasContext() || s >= submeshes.size() || first >= submeshes[s].size() || !count) return;
    // Of 300 indices, first = 270 and count = 60 leaves 30, drawn from byte 1080 and noted as 10
    // triangles.
    count = std::min(count, submeshes[s].size() - first);
    bind();
    // The vertex array remembers only the element buffer bound last, so each submesh binds its
    // own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebos_[s]);
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(uint32_t)));
    render::noteDrawn(long(count / 3));
}

// Forgets the GL names without deleting them, which suits a context that is already gone. The next
// bind() makes new ones and uploads from the CPU arrays.
void Mesh::release() {
    vao_ = vbo_ = 0;
    ebos_.clear();
    uploaded_ = false;
}

Mesh::~Mesh() {
    // The vertex buffer is made together with the vertex array, so testing one covers both.
    if (!render::hasContext() || !vao_) return;
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    if (!ebos_.empty()) glDeleteBuffers(GLsizei(ebos_.size()), ebos_.data());
}

void Codec<std::shared_ptr<Mesh>>::read(const json& j, std::shared_ptr<Mesh>& m, ReadContext& c) {
    // Null and an empty name both mean no mesh and are not errors; null is what write() gives for
    // an absent mesh.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        m = nullptr;
        return;
    }
    if (!j.is_string()) c.fail("expected a mesh name, got " + j.dump());
    m = Mesh::find(j.get<std::string>());
    if (!m)
        c.fail("no mesh named \"" + j.get<std::string>() +
               "\" (primitives: Cube, Sphere, Capsule, Cylinder, Plane, Quad)");
}

}  // namespace engine
