// Rays, sphere casts and overlaps: what they hit, in which order, through which masks.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Queries = PhysicsTest;

// Starting at x = -10, a hit's distance on this ray is its x plus 10: a face at x = 1 is 11 away.
const Ray kAlongX{{-10, 0, 0}, {1, 0, 0}};

// Far is created before Near, so a result that followed creation order instead of distance would
// fail here.
TEST_F(Queries, RayReportsTheNearestColliderWithPointNormalAndDistance) {
    box("Far", {6, 0, 0}, {2, 2, 2});
    auto* near = box("Near", {2, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(kAlongX, hit));
    EXPECT_EQ(hit.gameObject, near);
    EXPECT_EQ(hit.collider, near->getComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 11.f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);

    // Near's face is at x = 1, 11 units away, and a limit of 10.5 ends the ray at x = 0.5.
    EXPECT_FALSE(Physics::raycast(kAlongX, hit, 10.5f));  // stops short of Near
    auto all = Physics::raycastAll(kAlongX);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject, near);
    EXPECT_EQ(all[1].gameObject->name(), "Far");
}

// Three boxes stand in line at x = 0, 3 and 6, each kept out of a query by a different rule: its
// layer, its being a trigger, or the mask. The object hit first shows which rules applied, so the
// order along x matters.
TEST_F(Queries, LayerMasksAndTriggerRules) {
    auto* hidden = box("NoRays", {0, 0, 0}, {1, 1, 1});
    hidden->setLayer(Physics::IgnoreRaycastLayer);
    auto* volume = box("Volume", {3, 0, 0}, {1, 1, 1}, true);
    auto* enemy = box("Enemy", {6, 0, 0}, {1, 1, 1});
    enemy->setLayer(ProjectSettings::get().layerIndex("Enemy"));
    RaycastHit hit;

    ASSERT_TRUE(Physics::raycast(kAlongX, hit));  // default: Ignore Raycast skipped
    EXPECT_EQ(hit.gameObject, volume);
    ASSERT_TRUE(Physics::raycast(kAlongX, hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.gameObject, hidden);
    // The default mask skips the box at x = 0 and Ignore skips the trigger at x = 3, which leaves
    // the solid box at x = 6.
    ASSERT_TRUE(Physics::raycast(kAlongX, hit, Physics::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject, enemy);
    unsigned enemyOnly = ProjectSettings::get().layerMask({"Enemy"});
    ASSERT_TRUE(Physics::raycast(kAlongX, hit, Physics::Infinity, enemyOnly));
    EXPECT_EQ(hit.gameObject, enemy);
    EXPECT_FALSE(
        Physics::raycast(kAlongX, hit, Physics::Infinity, ProjectSettings::get().layerMask({"Water"})));

    // This changes what a call without a QueryTriggers argument does: the same call that found the
    // volume above now passes through it and reaches the enemy.
    Physics::setQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::raycast(kAlongX, hit));
    EXPECT_EQ(hit.gameObject, enemy);
}

// A collider's own raycast takes no layer mask, so the target is hit although its layer is the one
// default world rays skip.
TEST_F(Queries, RayAgainstOneColliderIgnoresEverythingElse) {
    box("InFront", {0, 0, 0}, {1, 1, 1});
    auto* target = box("Target", {5, 2, 0}, {2, 2, 2});
    // The box is centred at y = 2, so unscaled it would span y = 1 to 3 and scaled it spans 0 to
    // 4. The ray at y = 3.5 therefore hits only if the scale is applied, and the one at 4.5 misses
    // either way.
    target->transform().setLocalScale({1, 2, 1});  // 2 × 4 × 2 in the world
    target->setLayer(Physics::IgnoreRaycastLayer);
    auto* c = target->getComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(c->raycast({{-10, 3.5f, 0}, {1, 0, 0}}, hit, Physics::Infinity));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.point.x, 4.f, 1e-3f);
    EXPECT_FALSE(c->raycast({{-10, 4.5f, 0}, {1, 0, 0}}, hit, Physics::Infinity));   // above the scaled box
    // The near face is at x = 4, 14 units from the start; a limit of 10 ends at x = 0.
    EXPECT_FALSE(c->raycast({{-10, 3.5f, 0}, {1, 0, 0}}, hit, 10.f));                // too short
    EXPECT_FALSE(c->raycast({{-10, 3.5f, 0}, {-1, 0, 0}}, hit, Physics::Infinity));  // pointing away
    // Bounds are in world space and extents are half sizes, so the scaled height of 4 gives 2.
    Bounds b = c->bounds();
    EXPECT_NEAR(b.center.y, 2.f, 1e-3f);
    EXPECT_NEAR(b.extents.y, 2.f, 0.05f);
}

// The crate has the body but no collider, and its child has the collider but no body. A hit must
// name the child as the object struck and the parent's body as the one it belongs to.
TEST_F(Queries, RaysSeeCollidersOfBodiesAndMovedScenery) {
    auto* crate = GameObject::create("Crate");
    crate->transform().setPosition({4, 0, 0});
    crate->addComponent<Rigidbody>()->setKinematic(true);
    auto* lid = GameObject::create("Lid", crate);
    lid->transform().setLocalPosition({0, 1, 0});
    auto* lidBox = lid->addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({{-10, 1, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.collider, lidBox);
    EXPECT_EQ(hit.rigidbody, crate->getComponent<Rigidbody>());
    EXPECT_EQ(hit.gameObject, lid);

    // The wall has no Rigidbody, so only its transform says that it moved. The ray at y = 0 finds
    // it after one step if the collider has left its first place at y = 10.
    auto* wall = box("Wall", {0, 10, 0}, {1, 1, 1});
    wall->transform().setPosition({0, 0, 0});
    step();
    ASSERT_TRUE(Physics::raycast({{-10, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.gameObject, wall);
}

TEST_F(Queries, SphereCastAndOverlapSphere) {
    auto* a = box("A", {5, 0.8f, 0}, {1, 1, 1});  // a ray along y = 0 passes under it
    auto* b = box("B", {0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({{-5, 0, 0}, {1, 0, 0}}, hit));
    // The box's underside is at y = 0.3, within the sphere's radius of 0.5. The sphere meets the
    // lower edge at x = 4.5 when its centre is sqrt(0.25 - 0.09) = 0.4 short of it, at x = 4.1, so
    // the distance is about 9.1.
    ASSERT_TRUE(Physics::sphereCast({{-5, 0, 0}, {1, 0, 0}}, 0.5f, hit));
    EXPECT_EQ(hit.gameObject, a);
    EXPECT_LT(hit.distance, 9.6f);

    // B's nearest face is at z = 2.5, between the two radii tried, while A is more than 4 units
    // away and outside both.
    auto near = Physics::overlapSphere({0, 0, 0}, 2.6f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], b->getComponent<BoxCollider>());
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 2.4f).empty());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// The solid ground must be the drawn ground: rays straight down on generated hills land on
// the height field's own surface, cell diagonals included.
TEST_F(Queries, TerrainSurfaceIsTheHeightFieldSurface) {
    auto* go = GameObject::create("Terrain");
    go->transform().setPosition({-50, 3, -50});
    auto* t = go->addComponent<TerrainCollider>();
    t->size = {100, 15, 100};
    t->resolution = 33;
    t->hills.seed = 42;
    // With 32 cells across 100 units a cell is 3.125 wide. The first point falls exactly on a grid
    // vertex, the fourth almost at the middle of a cell, where the choice of diagonal matters, and
    // the last close to a corner of the terrain.
    const glm::vec2 points[] = {{0, 0}, {12.3f, -7.9f}, {-31.1f, 44.4f}, {1.55f, 1.6f}, {49.9f, -49.9f}};
    for (auto p : points) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({{p.x, 100, p.y}, {0, -1, 0}}, hit)) << p.x << "," << p.y;
        EXPECT_NEAR(hit.point.y, t->sampleHeight({p.x, 0, p.y}), 2e-3f) << p.x << "," << p.y;
        // The height field knows nothing of the object's position: the point is shifted by 50 into
        // its own coordinates, and the terrain's y of 3 is added back.
        EXPECT_NEAR(hit.point.y, 3 + t->heightField().heightAt(p.x + 50, p.y + 50), 2e-3f);
    }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(Queries, MeshCollidersFromCodeOrByNameAndBadMeshesReported) {
    auto* cube = GameObject::create("Rock");
    cube->transform().setPosition({5, 0, 0});
    cube->transform().setLocalScale({2, 2, 2});
    cube->addComponent<MeshCollider>()->mesh = "Cube";

    auto* ramp = GameObject::create("Ramp");
    ramp->transform().setPosition({0, 0, 5});
    // The index order 0, 2, 1 makes the triangle face up, towards the ray that comes down on it.
    // That ray lands at (-0.5, -0.5) in the mesh's own x and z, inside the triangle.
    ramp->addComponent<MeshCollider>()->setMesh({{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}}, {0, 2, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({{0, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.gameObject, cube);
    EXPECT_NEAR(hit.point.x, 4.f, 1e-3f);  // the unit cube, scaled by 2
    ASSERT_TRUE(Physics::raycast({{-0.5f, 3, 4.5f}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject, ramp);

    // Clearing the history first means the messages checked below can only come from the three bad
    // colliders. Each is faulty in its own way: indices past the single vertex, an unknown mesh
    // name, and 2 heights where 4 × 4 are needed.
    log::clearHistory();
    auto* broken = GameObject::create("Broken");
    broken->addComponent<MeshCollider>()->setMesh({{0, 0, 0}}, {0, 1, 2});
    auto* unknown = GameObject::create("Unknown");
    unknown->addComponent<MeshCollider>()->mesh = "NoSuchMesh";
    auto* terrain = GameObject::create("BadTerrain");
    auto* t = terrain->addComponent<TerrainCollider>();
    t->resolution = 4;
    t->heights = {0.5f, 0.5f};  // needs 16
    step();
    EXPECT_TRUE(log::contains("Broken: triangle 0 names a vertex that does not exist"));
    EXPECT_TRUE(log::contains("no generated mesh named \"NoSuchMesh\""));
    EXPECT_TRUE(log::contains("BadTerrain: 2 heights given for resolution 4"));
    EXPECT_NEAR(t->sampleHeight({1, 0, 1}), 0.f, 1e-5f);  // flat, not garbage
}

}  // namespace
}  // namespace physics_test
