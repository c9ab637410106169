/*
 * Turns scene components into Bullet shapes (box, sphere, capsule, triangle mesh, terrain) and
 * answers bounds and ray queries against a single one. Enabling a collider adds it to
 * PhysicsWorld, and disabling or destroying it takes it out; bounds and raycast flush that world
 * first when the collider is registered, then read shape_. Each kind builds its geometry in
 * buildShape and sums up its settings in shapeKey, while shapePosition and shapeRotation say where
 * the shape sits. Mesh and terrain shapes read arrays the collider owns, so a shape has to be
 * freed before the arrays under it.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <map>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {
// Counts up from 1, so no collider ever gets id 0.
uint64_t g_nextId = 1;

// Built on first use, so addGeneratedMesh also works when called while static objects are still
// being constructed. A source fills both arrays and returns false when it can't.
std::map<std::string, MeshCollider::MeshSource>& meshSources() {
    static std::map<std::string, MeshCollider::MeshSource> sources = [] {
        std::map<std::string, MeshCollider::MeshSource> s;
        // A unit cube centred on the object, as the cube primitive.
        s["Cube"] = [](std::vector<glm::vec3>& v, std::vector<uint32_t>& i) {
            v.clear();
            i.clear();
            // The bits of k pick the corner: bit 0 is x, bit 1 is y, bit 2 is z. So k = 5 gives
            // (0.5, -0.5, 0.5).
            for (int k = 0; k < 8; k++)
                v.push_back({(k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f});
            // Two triangles per face, wound so that (b - a) × (c - a) points out of the cube. For
            // 0, 2, 1 that is +y × +x, which is -z, the outside of the z = -0.5 face.
            const uint32_t f[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            i.assign(std::begin(f), std::end(f));
            return true;
        };
        // A flat 10 × 10 square facing up, as the plane primitive.
        s["Plane"] = [](std::vector<glm::vec3>& v, std::vector<uint32_t>& i) {
            v = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
            i = {0, 2, 1, 1, 2, 3};
            return true;
        };
        // A 1 × 1 square in x/y facing -z, as the quad primitive.
        s["Quad"] = [](std::vector<glm::vec3>& v, std::vector<uint32_t>& i) {
            v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
            i = {0, 2, 1, 1, 2, 3};
            return true;
        };
        return s;
    }();
    return sources;
}
}  // namespace

Collider::Collider() : id_(g_nextId++) {}

Collider::~Collider() {
    // A collider can be destroyed after the physics world at shutdown, hence the test. Mesh and
    // terrain colliders have already called removeCollider in their own destructors, so it has to
    // accept a collider that is no longer there.
    if (PhysicsWorld::alive()) PhysicsWorld::get().removeCollider(this, false);
}

void Collider::onEnable() {
    PhysicsWorld::get().addCollider(this);
}
void Collider::onDisable() {
    PhysicsWorld::get().removeCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return body_;
}

// shapeOffset has already applied the scale, so only rotation and position are added here. With
// position (0, 1, 0), a quarter turn about +y and offset (1, 0, 0), the shape sits at (0, 1, -1);
// a kind that doesn't follow rotation would get (1, 1, 0).
glm::vec3 Collider::shapePosition() const {
    const Transform& t = transform();
    glm::vec3 off = shapeOffset(t.lossyScale());
    return t.position() + (followsRotation() ? t.rotation() * off : off);
}

glm::quat Collider::shapeRotation() const {
    return followsRotation() ? transform().rotation() : glm::quat(1, 0, 0, 0);
}

Bounds Collider::bounds() const {
    if (registered_) PhysicsWorld::get().flush();
    std::unique_ptr<btCollisionShape> temp;
    btCollisionShape* shape = shape_.get();
    if (!shape) {
        // With no shape yet, one is built just for this measurement. This must come before
        // shapePosition() below, because a terrain's offset uses the height range that its
        // buildShape records.
        temp = const_cast<Collider*>(this)->buildShape(glm::abs(transform().lossyScale()));
        shape = temp.get();
    }
    Bounds b;
    if (!shape) {
        b.center = transform().position();
        return b;
    }
    btVector3 mn, mx;
    shape->getAabb(btTransform(toBt(shapeRotation()), toBt(shapePosition())), mn, mx);
    b.center = toGlm((mn + mx) * 0.5);
    // Extents are half sizes: a box from 1 to 3 has centre 2 and extent 1.
    b.extents = toGlm((mx - mn) * 0.5);
    return b;
}

// Clamps to the world-aligned box, not to the shape itself. A point inside the box comes back
// unchanged.
glm::vec3 Collider::closestPointOnBounds(const glm::vec3& p) const {
    Bounds b = bounds();
    return glm::clamp(p, b.min(), b.max());
}

// Tests this collider alone, so nothing in front of it blocks the ray. `hit` is written only when
// the result is true.
bool Collider::raycast(const Ray& rayIn, RaycastHit& hit, float maxDistance) const {
    if (!registered_) return false;
    auto& pw = PhysicsWorld::get();
    pw.flush();
    if (!shape_) return false;
    float dl = glm::length(rayIn.direction);
    // Written as !(x > 0) so that a NaN distance is refused too.
    if (dl < 1e-9f || !(maxDistance > 0)) return false;
    glm::vec3 dir = rayIn.direction / dl;
    // Bullet needs a finite end point, so an infinite maxDistance becomes 10000.
    float len = std::min(maxDistance, 10000.f);
    btVector3 from = toBt(rayIn.origin), to = toBt(rayIn.origin + dir * len);
    // A temporary object that borrows the shape and pose; the single-object test needs no
    // collision world.
    btCollisionObject probe;
    probe.setCollisionShape(shape_.get());
    btTransform pose(toBt(shapeRotation()), toBt(shapePosition()));
    probe.setWorldTransform(pose);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &probe, shape_.get(), pose,
                                    cb);
    if (!cb.hasHit()) return false;
    hit = RaycastHit{};
    // The fraction is relative to len, the clamped length, and dir is a unit vector, so this is in
    // world units: 0.25 of a ray of 20 is 5.
    hit.distance = float(cb.m_closestHitFraction) * len;
    hit.point = rayIn.origin + dir * hit.distance;
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = body_;
    hit.gameObject = &gameObject();
    return true;
}

void Collider::describe(Describe<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger);
}
ENGINE_REGISTER(Collider)

// ---- box, sphere, capsule -----------------------------------------------------------

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const glm::vec3& scale) {
    // The floor keeps a flat box from having zero thickness. Size (2, 0, 1) at scale (1, 1, -3)
    // gives half sizes (1, 0.0001, 1.5).
    glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-4f));
    return std::make_unique<btBoxShape>(toBt(half));
}
Collider::ShapeKey BoxCollider::shapeKey() const {
    return {center.x, center.y, center.z, size.x, size.y, size.z};
}
void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}
ENGINE_REGISTER(BoxCollider)

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const glm::vec3& scale) {
    // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5. The scale is expected without signs, as bounds() passes it.
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(radius * s, 1e-4f));
}
Collider::ShapeKey SphereCollider::shapeKey() const {
    return {center.x, center.y, center.z, radius};
}
void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>().field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}
ENGINE_REGISTER(SphereCollider)

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const glm::vec3& scale) {
    // The radius takes the larger scale of the two axes across the capsule, the height that of its
    // own axis. Bullet wants the length of the cylinder without the caps: radius 0.5, height 2,
    // direction 1 and scale (1, 2, 3) give r = 1.5, h = 4 and a cylinder of 1. When h is just 2r
    // the cylinder is 0 and the capsule is a sphere.
    int axis = std::clamp(direction, 0, 2);
    float across = 0;
    for (int i = 0; i < 3; i++)
        if (i != axis) across = std::max(across, scale[i]);
    float r = std::max(radius * across, 1e-4f);
    float h = std::max(height * scale[axis], 2 * r);
    float cylinder = h - 2 * r;
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}
Collider::ShapeKey CapsuleCollider::shapeKey() const {
    return {center.x, center.y, center.z, radius, height, float(direction)};
}
void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.base<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
ENGINE_REGISTER(CapsuleCollider)

// ---- mesh ---------------------------------------------------------------------------

MeshCollider::MeshCollider() = default;
// shape_ belongs to the base class and would outlive the arrays declared here, so waiting for
// ~Collider would leave it pointing at freed memory.
MeshCollider::~MeshCollider() {
    // The shape reads our arrays: it goes first.
    if (PhysicsWorld::alive()) PhysicsWorld::get().removeCollider(this, false);
    shape_.reset();
}

// Replaces a source of the same name, the built-in ones included. A collider that has already
// loaded that name keeps its arrays.
void MeshCollider::addGeneratedMesh(const std::string& name, MeshSource source) {
    meshSources()[name] = std::move(source);
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // With both names empty, buildShape skips the lookup and uses the arrays given here.
    mesh.clear();
    loadedMesh_.clear();
    generation_ += 1;
}

Collider::ShapeKey MeshCollider::shapeKey() const {
    // generation_ tells apart two meshes with equal counts. The hash is cut to 16 bits so that a
    // float holds it exactly.
    return {generation_, float(vertices_.size()), float(indices_.size()),
            float(std::hash<std::string>{}(mesh)&0xffff)};
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const glm::vec3& scaleIn) {
    // The source runs only when the name has changed, so a rebuild for a new scale reuses the
    // arrays.
    if (!mesh.empty() && mesh != loadedMesh_) {
        auto it = meshSources().find(mesh);
        if (it == meshSources().end() || !it->second(vertices_, indices_)) {
            log::error("MeshCollider on ", gameObject().path(), ": no generated mesh named \"", mesh, "\"");
            vertices_.clear();
            indices_.clear();
        }
        // Also recorded after a failure, so an unknown name is logged once and not at every
        // rebuild.
        loadedMesh_ = mesh;
    }
    // Leftover indices are dropped: 8 indices make 2 triangles. A triangle with a bad index is
    // skipped and the others still collide.
    size_t tris = indices_.size() / 3;
    bulletIndices_.clear();
    for (size_t t = 0; t < tris; t++) {
        uint32_t a = indices_[3 * t], b = indices_[3 * t + 1], c = indices_[3 * t + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
            log::error("MeshCollider on ", gameObject().path(), ": triangle ", t,
                       " names a vertex that does not exist");
            continue;
        }
        bulletIndices_.insert(bulletIndices_.end(), {int(a), int(b), int(c)});
    }
    if (bulletIndices_.empty()) {
        arrays_.reset();
        // Nothing to collide with, but the collider still exists for the scene.
        return std::make_unique<btEmptyShape>();
    }
    // Signed scale: a mirrored object mirrors its mesh.
    glm::vec3 scale = transform().lossyScale();
    scaled_.clear();
    for (auto& v : vertices_) scaled_.insert(scaled_.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
    // Holds raw pointers into bulletIndices_ and scaled_, not copies. Neither vector may change
    // size while the new shape is in use.
    btIndexedMesh part;
    part.m_numTriangles = int(bulletIndices_.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(bulletIndices_.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(vertices_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(scaled_.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    // The old shape still points at the old arrays until it is replaced: keep them alive.
    auto arrays = std::make_unique<btTriangleIndexVertexArray>();
    arrays->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds its tree from the vertices at once, so they must be complete and
    // scaled by now.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
    // The old shape goes before arrays_ is replaced, since it still refers to the old one. Moving
    // the pointer leaves the new arrays at the address the new shape was given.
    shape_.reset();
    arrays_ = std::move(arrays);
    return shape;
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.base<Collider>().field("mesh", &MeshCollider::mesh);
}
ENGINE_REGISTER(MeshCollider)

// ---- terrain ------------------------------------------------------------------------

TerrainCollider::TerrainCollider() = default;
// As for the mesh: the shape reads worldHeights_, which is destroyed before the base class gets to
// shape_.
TerrainCollider::~TerrainCollider() {
    if (PhysicsWorld::alive()) PhysicsWorld::get().removeCollider(this, false);
    shape_.reset();
}

void TerrainCollider::setHeightField(const HeightField& f) {
    size = f.size;
    resolution = f.resolution;
    heights = f.heights;
    generation_ += 1;
}

// Cached until shapeKey changes. The reference points at the cache, so a later call after a change
// overwrites what it shows.
const HeightField& TerrainCollider::heightField() const {
    ShapeKey key = shapeKey();
    if (key == fieldKey_ && field_.valid()) return field_;
    fieldKey_ = key;
    // The count of heights is compared with the clamped resolution: a resolution of 1 is treated
    // as 2 and needs 4 heights.
    int n = std::clamp(resolution, 2, 1025);
    if (heights.empty()) {
        field_ = HeightField::generate(n, size, hills);
    } else if (heights.size() != size_t(n) * n) {
        log::error("TerrainCollider on ", gameObject().path(), ": ", heights.size(),
                   " heights given for resolution ", n, " (needs ", n * n, "); the ground is flat");
        field_ = HeightField::flat(n, size);
    } else {
        field_ = HeightField::flat(n, size);
        field_.heights = heights;
        for (float& h : field_.heights) h = std::clamp(h, 0.f, 1.f);
    }
    return field_;
}

float TerrainCollider::sampleHeight(const glm::vec3& p) const {
    glm::vec3 origin = transform().position();
    glm::vec3 s = glm::abs(transform().lossyScale());
    if (s.x <= 0 || s.z <= 0) return origin.y;
    // Goes to the terrain's own units, looks up the height and scales it back; rotation is not
    // applied. With origin (10, 2, 0) and scale (2, 3, 2), x = 30 is looked up at 10, and a height
    // of 1.5 there returns 2 + 1.5 * 3 = 6.5.
    return origin.y + heightField().heightAt((p.x - origin.x) / s.x, (p.z - origin.z) / s.z) * s.y;
}

// generation_ tells apart height arrays of equal length passed to setHeightField. The seed is cut
// to 24 bits, which a float holds exactly.
Collider::ShapeKey TerrainCollider::shapeKey() const {
    return {size.x,
            size.y,
            size.z,
            float(resolution),
            float(heights.size()),
            generation_,
            float(hills.seed & 0xffffff),
            float(hills.hills),
            hills.hillRadiusMin,
            hills.hillRadiusMax,
            hills.roughness,
            hills.baseHeight,
            hills.flatCentre};
}

glm::vec3 TerrainCollider::shapeOffset(const glm::vec3& scaleIn) const {
    glm::vec3 s = glm::abs(scaleIn);
    // Bullet centres a height field on the middle of its box.
    return {size.x * s.x * 0.5f, (builtMin_ + builtMax_) * 0.5f, size.z * s.z * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::buildShape(const glm::vec3& scale) {
    const HeightField& f = heightField();
    std::vector<float> world(f.heights.size());
    float mn = 0, mx = 0;
    for (size_t i = 0; i < world.size(); i++) {
        world[i] = f.heights[i] * f.size.y * scale.y;
        if (i == 0 || world[i] < mn) mn = world[i];
        if (i == 0 || world[i] > mx) mx = world[i];
    }
    // Level ground would give a box of no height, so the range is opened a little.
    if (mx - mn < 1e-4f) mx = mn + 1e-4f;
    // flipQuadEdges: cells split along (x, z)-(x+1, z+1), as the renderer's mesh is.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(f.resolution, f.resolution, world.data(), mn, mx,
                                                             1, true);
    float cells = float(f.resolution - 1);
    // Bullet spaces the samples 1 apart, and n samples span n - 1 cells: resolution 5 over a width
    // of 100 makes cells of 25. The y factor is 1 because world[] is already scaled.
    shape->setLocalScaling(btVector3(f.size.x / cells * scale.x, 1, f.size.z / cells * scale.z));
    // The old shape reads the old worldHeights_, so it is freed before the next line replaces
    // them.
    shape_.reset();
    worldHeights_ = std::move(world);  // moving keeps the buffer Bullet reads
    builtMin_ = mn;
    builtMax_ = mx;
    return shape;
}

void TerrainCollider::describe(Describe<TerrainCollider>& d) {
    // The hill settings sit inside the nested `hills` struct, so each is exposed through a getter
    // and setter pair, not as a direct member of the collider.
    auto hill = [&d](const char* name, auto HillParams::*member) {
        using V = std::decay_t<decltype(HillParams{}.*member)>;
        d.template property<V>(
            name, [member](const TerrainCollider& t) { return t.hills.*member; },
            [member](TerrainCollider& t, V v) { t.hills.*member = v; });
    };
    d.base<Collider>()
        .field("size", &TerrainCollider::size)
        .field("resolution", &TerrainCollider::resolution)
        .field("heights", &TerrainCollider::heights);
    hill("seed", &HillParams::seed);
    hill("hills", &HillParams::hills);
    hill("hillRadiusMin", &HillParams::hillRadiusMin);
    hill("hillRadiusMax", &HillParams::hillRadiusMax);
    hill("roughness", &HillParams::roughness);
    hill("baseHeight", &HillParams::baseHeight);
    hill("flatCentre", &HillParams::flatCentre);
}
ENGINE_REGISTER(TerrainCollider)

}  // namespace engine
