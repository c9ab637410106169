// Static scenery is merged into a few meshes on the first drawn frame: the picture must stay
// the same, what scripts or the data can reach must stay apart, and whatever changes after
// the merge (hidden, shown again, moved, recoloured) must draw as changed.
#include "engine/render/static_batch.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

using namespace engine;
using render::RenderSystem;
using render::StaticBatches;

namespace {

// Anything that is not scenery: a script could move what it sits on.
class Wobble : public Behaviour {};

class StaticBatchTest : public rendertest::GlTest {
protected:
    void SetUp() override {
        rendertest::GlTest::SetUp();
        if (IsSkipped()) return;
        cam = GameObject::create("Camera")->addComponent<Camera>();
        cam->transform().setPosition({10, 6, -14});
        cam->transform().lookAt({10, 1, 0});
        rendertest::makeSunAndSettings({0.3f, -1, 0.5f}, true);
        auto ground = material({0.45f, 0.5f, 0.4f, 1});
        auto red = material({0.8f, 0.2f, 0.15f, 1}), blue = material({0.2f, 0.3f, 0.8f, 1});
        scenery = GameObject::create("Scenery");
        // All in one cell of the merge (x and z from 0 to 32).
        part("Ground", ground, {10, -0.5f, 10}, {40, 1, 40});
        for (int i = 0; i < 5; i++)
            boxes.push_back(part("Box", i % 2 ? blue : red, {4.f + 3.f * i, 1, 0}, {2, 2, 2}));
    }
    void TearDown() override {
        StaticBatches::get().setEnabled(true);
        rendertest::GlTest::TearDown();
    }
    static std::shared_ptr<Material> material(glm::vec4 colour) {
        auto m = Material::create("Standard");
        m->setColor(colour);
        return m;
    }
    GameObject* part(const char* name, std::shared_ptr<Material> m, glm::vec3 at, glm::vec3 size) {
        auto* go = GameObject::create(name, scenery);
        go->transform().setPosition(at);
        go->transform().setLocalScale(size);
        go->addComponent<MeshFilter>()->mesh = Mesh::find("Cube");
        go->addComponent<MeshRenderer>()->setSharedMaterial(std::move(m));
        return go;
    }
    glm::vec3 colourAt(const std::vector<unsigned char>& px, glm::vec3 world) {
        glm::vec3 s = cam->worldToScreenPoint(world);
        return at(px, int(s.x), int(s.y));
    }
    static bool batched(GameObject* go) { return go->getComponent<MeshRenderer>()->staticBatched(); }

    Camera* cam = nullptr;
    GameObject* scenery = nullptr;
    std::vector<GameObject*> boxes;
};

TEST_F(StaticBatchTest, MergedSceneryIsTheSamePictureInFewerDraws) {
    // Kept apart: a tagged object, one the data points at, one carrying a script, and what
    // stands under that one.
    boxes[1]->setTag("Enemy");
    boxes[2]->markReferencedByData();
    boxes[3]->addComponent<Wobble>();
    auto* onTop =
        part("OnTop", boxes[0]->getComponent<MeshRenderer>()->sharedMaterial(), {13, 2.5f, 0}, {1, 1, 1});
    onTop->setParent(boxes[3]);

    StaticBatches::get().setEnabled(false);
    auto apart = frame();
    int apartDraws = RenderSystem::get().stats().drawCalls;
    int apartShadowDraws = RenderSystem::get().stats().shadowDrawCalls;
    StaticBatches::get().setEnabled(true);
    auto merged = frame();

    EXPECT_TRUE(batched(scenery->findChild("Ground")));
    EXPECT_TRUE(batched(boxes[0]));
    EXPECT_TRUE(batched(boxes[4]));
    for (GameObject* kept : {boxes[1], boxes[2], boxes[3], onTop})
        EXPECT_FALSE(batched(kept)) << kept->path();
    EXPECT_EQ(StaticBatches::get().mergedRenderers(), 3);
    // The ground and the two red boxes: one cell, two materials; its casters in one shadow draw.
    EXPECT_EQ(RenderSystem::get().stats().drawCalls, apartDraws - 1);
    EXPECT_LT(RenderSystem::get().stats().shadowDrawCalls, apartShadowDraws);

    ASSERT_EQ(apart.size(), merged.size());
    int differ = rendertest::pixelsApart(apart, merged, 24);
    EXPECT_LE(differ, 3) << "pixels that changed with the merge";
    EXPECT_TRUE(rendertest::near(colourAt(merged, {4, 1.5f, -1}), colourAt(apart, {4, 1.5f, -1})));
}

TEST_F(StaticBatchTest, WhatChangesAfterTheMergeDrawsAsChanged) {
    frame();
    ASSERT_EQ(StaticBatches::get().mergedRenderers(), 6);
    glm::vec3 front0{4, 1.5f, -1}, front2{10, 1.5f, -1}, front4{16, 1.5f, -1};
    auto px = frame();
    glm::vec3 red = colourAt(px, front0), ground = colourAt(px, {7, 0, -4});
    ASSERT_FALSE(rendertest::near(red, ground, 0.1f));

    // Hidden: the ground shows where it stood; its cell draws part by part from now on.
    boxes[0]->setActive(false);
    px = frame();
    EXPECT_FALSE(rendertest::near(colourAt(px, front0), red, 0.1f));
    EXPECT_EQ(StaticBatches::get().mergedRenderers(), 0);
    EXPECT_TRUE(rendertest::near(colourAt(px, front2), red, 0.1f)) << "the others still draw";
    // Shown again, it is back.
    boxes[0]->setActive(true);
    EXPECT_TRUE(rendertest::near(colourAt(frame(), front0), red, 0.1f));

    // Merged anew (a new scene would be): moved and recoloured parts follow.
    StaticBatches::get().setEnabled(false);
    StaticBatches::get().setEnabled(true);
    frame();
    ASSERT_EQ(StaticBatches::get().mergedRenderers(), 6);
    boxes[4]->transform().setPosition({16, 1, 6});
    px = frame();
    EXPECT_FALSE(rendertest::near(colourAt(px, front4), red, 0.1f)) << "gone from where it stood";
    EXPECT_TRUE(rendertest::near(colourAt(px, {16, 1.5f, 5}), red, 0.1f)) << "standing where it went";

    StaticBatches::get().setEnabled(false);
    StaticBatches::get().setEnabled(true);
    frame();
    boxes[2]->getComponent<MeshRenderer>()->material()->setColor({0.1f, 0.9f, 0.1f, 1});
    glm::vec3 now = colourAt(frame(), front2);
    EXPECT_GT(now.g, now.r + 0.2f) << "recoloured";
}

}  // namespace
