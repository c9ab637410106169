// The scenery pieces the missions are dressed with: every piece builds cleanly, draws, and
// is solid where it is drawn (rounds and the player stop at it), except the parachute,
// which only hangs above a falling soldier. The two landing surfaces carry the exact names
// the parachute landings look for, and a soldier coming straight down meets them first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"

namespace {

using namespace engine;

struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    void add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool empty() const { return min.x > max.x; }
};

// Where the piece is drawn: every mesh's corners in world space. Light (the lamp's bulb and
// the pool it throws on the ground) casts no shadow and stops nothing, so it is left out.
Box drawnBox(GameObject& root) {
    Box b;
    for (auto* filter : root.getComponentsInChildren<MeshFilter>()) {
        auto* renderer = filter->gameObject().getComponent<MeshRenderer>();
        if (!filter->mesh || (renderer && !renderer->castShadows)) continue;
        glm::mat4 m = filter->transform().localToWorld();
        const glm::vec3 lo = filter->mesh->boundsMin, hi = filter->mesh->boundsMax;
        for (int i = 0; i < 8; i++) {
            glm::vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            b.add(glm::vec3(m * glm::vec4(c, 1.f)));
        }
    }
    return b;
}

GameObject* findDeep(GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (size_t i = 0; i < root.childCount(); i++)
        if (auto* found = findDeep(*root.child(i), name)) return found;
    return nullptr;
}

bool isWithin(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

struct Piece {
    const char* prefab;
    bool solid;           // static colliders covering what is drawn
    const char* landing;  // a surface parachutes land on, by its exact name
};

const Piece kPieces[] = {
    {"env_building_a", true, "BuildingRoofA$NV"},
    {"env_building_b", true, nullptr},
    {"env_watchtower", true, nullptr},
    {"env_wall", true, nullptr},
    {"env_sandbags", true, nullptr},
    {"env_crates", true, nullptr},
    {"env_barrels", true, nullptr},
    {"env_fence", true, nullptr},
    {"env_tent", true, nullptr},
    {"env_truck", true, nullptr},
    {"env_tree_pine", true, nullptr},
    {"env_tree_leafy", true, nullptr},
    {"env_rock", true, nullptr},
    {"env_lamp", true, nullptr},
    {"env_landing_ground", true, "Terrain_close"},
    {"env_parachute", false, nullptr},
    {"env_container", true, nullptr},
    {"env_crane", true, nullptr},
    {"env_cabin", true, nullptr},
    {"env_snow_rock", true, nullptr},
    {"env_house_flat", true, nullptr},
    {"env_hangar", true, nullptr},
    {"env_bridge", true, nullptr},
    {"env_factory", true, nullptr},
};

class EnvPrefabs : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        log::takeRecent();
    }
    void TearDown() override { World::get().reset(); }
};

TEST_F(EnvPrefabs, EveryPieceBuildsDrawsAndStopsWhatHitsIt) {
    float x = 0;
    for (const Piece& piece : kPieces) {
        SCOPED_TRACE(piece.prefab);
        x += 60;  // far enough apart that no ray or box reaches a neighbour
        GameObject* root = instantiate(piece.prefab, {x, 0, 0}, glm::quat(1, 0, 0, 0));
        auto logged = log::takeRecent();
        ASSERT_NE(root, nullptr) << joined(logged);
        EXPECT_TRUE(logged.empty()) << "building it logged:" << joined(logged);
        EXPECT_TRUE(root->activeInHierarchy());

        auto renderers = root->getComponentsInChildren<MeshRenderer>();
        EXPECT_FALSE(renderers.empty());
        for (auto* r : renderers) {
            auto m = r->sharedMaterial();
            EXPECT_TRUE(m && m->shader()) << r->gameObject().name() << " has no usable material";
        }
        for (auto* f : root->getComponentsInChildren<MeshFilter>())
            EXPECT_TRUE(f->mesh) << f->gameObject().name() << " has no mesh";

        // Scenery never moves: no bodies, and nothing that only senses.
        EXPECT_TRUE(root->getComponentsInChildren<Rigidbody>().empty());
        auto colliders = root->getComponentsInChildren<Collider>();
        for (auto* c : colliders) EXPECT_FALSE(c->isTrigger) << c->gameObject().name();
        if (!piece.solid) {
            EXPECT_TRUE(colliders.empty()) << "the parachute has no physics of its own";
            continue;
        }
        ASSERT_FALSE(colliders.empty());

        // The solid shapes reach out to where the piece is drawn on every axis (a roof, a
        // crown or a truck's cab left without a collider would leave a gap at one end).
        Box drawn = drawnBox(*root), solid;
        for (auto* c : colliders) {
            Bounds b = c->bounds();
            solid.add(b.min());
            solid.add(b.max());
        }
        ASSERT_FALSE(drawn.empty());
        drawn.min.y = std::max(drawn.min.y, 0.f);  // what is buried under the ground meets nothing
        for (int axis = 0; axis < 3; axis++) {
            float slack = 0.08f * (drawn.max[axis] - drawn.min[axis]) + 0.05f;
            EXPECT_LE(solid.min[axis], drawn.min[axis] + slack) << "axis " << axis;
            EXPECT_GE(solid.max[axis], drawn.max[axis] - slack) << "axis " << axis;
        }

        // Straight down onto the middle of the piece, a ray meets it: its colliders are live
        // static scenery.
        RaycastHit hit;
        Ray down{{x, drawn.max.y + 20, 0}, {0, -1, 0}};
        ASSERT_TRUE(Physics::raycast(down, hit, 100.f));
        EXPECT_TRUE(isWithin(hit.gameObject, *root)) << "hit " << hit.gameObject->name();

        if (piece.landing) {
            GameObject* surface = findDeep(*root, piece.landing);
            ASSERT_NE(surface, nullptr) << "no object named " << piece.landing;
            EXPECT_NE(surface->getComponent<Collider>(), nullptr);
            glm::vec3 p = surface->transform().position();
            Ray drop{{p.x, drawn.max.y + 20, p.z}, {0, -1, 0}};
            ASSERT_TRUE(Physics::raycast(drop, hit, 100.f));
            EXPECT_EQ(hit.gameObject, surface)
                << "a falling soldier meets " << hit.gameObject->name() << " first";
        }
    }
}

}  // namespace
