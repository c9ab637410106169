#pragma once
// Colliders: the shapes physics knows the scene by. A collider on an object with a
// Rigidbody (on it or a parent) moves with that body; any other collider is static scenery
// that still follows its transform if a script moves it. A trigger collider blocks nothing
// and reports who enters, stays in and leaves it. Sizes scale with the object's lossy scale.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/physics/height_field.h"
#include "engine/physics/physics.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;
    // This collider alone, whatever its layer or trigger flag.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Physics::Infinity) const;
    // Nearest point of the collider's bounds to p (p itself when inside).
    glm::vec3 closestPointOnBounds(const glm::vec3& p) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Collider>& d);

protected:
    friend class PhysicsWorld;
    friend class Rigidbody;
    // The shape at the given lossy scale, with the collider's centre not applied.
    virtual std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) = 0;
    // The shape's centre relative to the object, in the object's unscaled local frame.
    virtual glm::vec3 shapeOffset(const glm::vec3& scale) const { return glm::vec3(0.f); }
    // Everything the shape depends on, unused places 0; a change rebuilds it at the next
    // step. A fixed array: it is asked of every collider on every step.
    using ShapeKey = std::array<float, 16>;
    virtual ShapeKey shapeKey() const = 0;
    // Terrain keeps its grid axis-aligned whatever the object's rotation.
    virtual bool followsRotation() const { return true; }
    virtual bool isController() const { return false; }

    // World pose of the shape (object pose and centre).
    glm::vec3 shapePosition() const;
    glm::quat shapeRotation() const;

    uint64_t id_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when not part of a body
    Rigidbody* body_ = nullptr;                  // set while part of a body's compound
    ShapeKey builtKey_{};
    glm::vec3 builtScale_{0.f};
    int builtLayer_ = -1;
    bool builtTrigger_ = false;
    bool registered_ = false;
    bool movedOnce_ = false;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
    static void describe(Describe<BoxCollider>& d);

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeOffset(const glm::vec3& scale) const override { return center * scale; }
    ShapeKey shapeKey() const override;
};

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.f};
    float radius = 0.5f;
    static void describe(Describe<SphereCollider>& d);

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeOffset(const glm::vec3& scale) const override { return center * scale; }
    ShapeKey shapeKey() const override;
};

class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.f};
    float radius = 0.5f;
    float height = 2.f;  // end to end, caps included
    int direction = 1;   // axis of the capsule: 0 x, 1 y, 2 z
    static void describe(Describe<CapsuleCollider>& d);

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeOffset(const glm::vec3& scale) const override { return center * scale; }
    ShapeKey shapeKey() const override;
};

// A static triangle mesh: vertices and indices given in code, or a generated mesh by name
// ("Cube", "Plane", "Quad", or any name a module registered with addGeneratedMesh).
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    std::string mesh;  // generated mesh name; empty when set in code

    void setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

    using MeshSource = std::function<bool(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices)>;
    static void addGeneratedMesh(const std::string& name, MeshSource source);

    static void describe(Describe<MeshCollider>& d);

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    ShapeKey shapeKey() const override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::string loadedMesh_;
    float generation_ = 0;
    std::vector<float> scaled_;  // the vertices at the built scale, read by Bullet
    std::vector<int> bulletIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
};

// The ground: a height field whose corner sits at the object's position. Its scene fields
// are the terrain renderer's (size, resolution, heights, or the hill parameters when no
// heights are given), so one set of values describes both the drawn and the solid ground.
class TerrainCollider : public Collider {
public:
    TerrainCollider();
    ~TerrainCollider() override;
    glm::vec3 size{200.f, 25.f, 200.f};  // x, max height, z
    int resolution = 129;
    HillParams hills;
    std::vector<float> heights;  // normalised, resolution²; empty: generated from hills

    void setHeightField(const HeightField& field);
    // The field as configured.
    const HeightField& heightField() const;
    // Ground height in world units at a world (x, z).
    float sampleHeight(const glm::vec3& worldPosition) const;

    static void describe(Describe<TerrainCollider>& d);

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeOffset(const glm::vec3& scale) const override;
    ShapeKey shapeKey() const override;
    bool followsRotation() const override { return false; }

private:
    mutable HeightField field_;
    mutable ShapeKey fieldKey_{};
    std::vector<float> worldHeights_;  // read by Bullet
    float generation_ = 0;
    float builtMin_ = 0, builtMax_ = 0;
};

}  // namespace engine
