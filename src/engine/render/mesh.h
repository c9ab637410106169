#pragma once
// Triangle meshes: the generated primitives found by name ("Cube" or "box", "Sphere",
// "Capsule", "Cylinder", "Plane", "Quad") and meshes made in code. Triangles face outwards
// (their winding agrees with the vertex normals); a mesh may have several submeshes, one
// per material of its renderer.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/codec.h"

namespace engine {

class Mesh {
public:
    Mesh() = default;
    // A copy takes the CPU data only and uploads on its own: it never shares, and later
    // deletes, the original's GL buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  // optional vertex colours (white when empty)
    // Index lists, one per submesh.
    std::vector<std::vector<uint32_t>> submeshes{1};

    glm::vec3 boundsMin{0.f}, boundsMax{0.f};
    // The world box round the bounds under a matrix.
    void worldBounds(const glm::mat4& model, glm::vec3& lo, glm::vec3& hi) const;

    // CPU copy needed: whether the vertex arrays stay here once uploaded. Keep them (the
    // default) for anything that reads a mesh again after its first draw: colliders, picking,
    // static scenery merged at scene load, primitives that other meshes are built from. A mesh
    // that only ever draws may set this false; its bounds and index lists stay, and when its
    // upload is lost (`needsRebuild()`) its owner makes it again.
    bool keepCpuCopy = true;
    bool needsRebuild() const { return cpuReleased_ && !uploaded_; }

    // Fixes triangle winding to agree with the normals, fills missing normals and uvs, and
    // recomputes the bounds. Call after filling the arrays; the next draw uploads.
    void finish();
    void recalculateNormals();

    // The primitive of that name (shared, made once); nullptr when there is none.
    static std::shared_ptr<Mesh> find(const std::string& name);
    // Meshes made in code join the same lookup.
    static void add(const std::string& name, std::shared_ptr<Mesh> mesh);

    static std::shared_ptr<Mesh> cube();
    static std::shared_ptr<Mesh> sphere(int segments = 16, int rings = 10);
    static std::shared_ptr<Mesh> capsule(int segments = 14, int rings = 8);  // height 2, radius 0.5
    static std::shared_ptr<Mesh> cylinder(int segments = 16);                // height 2, radius 0.5
    static std::shared_ptr<Mesh> plane(int cells = 10);                      // 10 x 10 in XZ, facing up
    static std::shared_ptr<Mesh> quad();                                     // 1 x 1 in XY, facing -Z

    // GL side: binds the vertex array (uploading when changed); no-op without a context.
    void bind();
    void draw(size_t submesh);
    // `count` indices of the submesh from `first` on (a run of parts of a merged mesh).
    void draw(size_t submesh, size_t first, size_t count);
    void release();
    ~Mesh();

private:
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<unsigned> ebos_;
    bool uploaded_ = false;
    bool cpuReleased_ = false;
};

template <>
struct Codec<std::shared_ptr<Mesh>> {
    static json write(const std::shared_ptr<Mesh>& m) { return m ? json(m->name) : json(nullptr); }
    static void read(const json& j, std::shared_ptr<Mesh>& m, ReadContext& c);
};

}  // namespace engine
