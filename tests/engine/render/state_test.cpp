// Render state that game logic relies on, with or without GL: camera geometry, materials
// and their instances, scene-file codecs, terrain heights and particle timing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"

using namespace engine;

namespace {

class RenderState : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        Screen::setSize(320, 200);
    }
    void TearDown() override { World::get().reset(); }
};

TEST_F(RenderState, ScreenRaysAndPointsAgreeWithTheCamera) {
    auto* go = GameObject::create("Camera");
    go->transform().setPosition({3, 2, -4});
    go->transform().setEulerAngles({20, 35, 0});
    auto* cam = go->addComponent<Camera>();
    Ray centre = cam->screenPointToRay({160, 100});
    EXPECT_NEAR(glm::dot(centre.direction, go->transform().forward()), 1.f, 1e-5f);
    // A point in view goes to the screen and back to itself at its depth.
    glm::vec3 p =
        go->transform().position() + go->transform().forward() * 20.f + go->transform().right() * 3.f;
    glm::vec3 s = cam->worldToScreenPoint(p);
    EXPECT_NEAR(s.z, 20.f, 1e-3f);
    EXPECT_GT(s.x, 160.f);
    glm::vec3 back = cam->screenToWorldPoint(s);
    EXPECT_LT(glm::distance(back, p), 1e-2f);
    // The top edge of the screen is half the vertical field of view above the forward.
    Ray top = cam->screenPointToRay({160, 200});
    float angle = glm::degrees(std::acos(glm::dot(top.direction, go->transform().forward())));
    EXPECT_NEAR(angle, cam->fieldOfView / 2, 0.05f);
    EXPECT_GT(glm::dot(top.direction, go->transform().up()), 0.f);
}

// The sun and the scene's settings are kept on lists as they are enabled, not looked for in the
// scene every frame: what the lists give must be what a walk of the scene would.
TEST_F(RenderState, SunAndSettingsFollowEnablingDisablingAndDestroying) {
    EXPECT_EQ(Light::main(), nullptr);
    EXPECT_EQ(RenderSettings::current(), nullptr);
    auto* first = GameObject::create("First");
    auto* second = GameObject::create("Second")->addComponent<Light>();
    EXPECT_EQ(Light::main(), second);
    auto* sun = first->addComponent<Light>();
    EXPECT_EQ(Light::main(), sun) << "the first in the scene, not the first enabled";
    sun->setEnabled(false);
    EXPECT_EQ(Light::main(), second);
    second->gameObject().setActive(false);
    EXPECT_EQ(Light::main(), nullptr);
    sun->setEnabled(true);
    EXPECT_EQ(Light::main(), sun);
    destroy(first);
    World::get().step(1);
    EXPECT_EQ(Light::main(), nullptr);
    second->gameObject().setActive(true);
    EXPECT_EQ(Light::main(), second);
    auto* settings = GameObject::create("Settings")->addComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::current(), settings);
    destroy(settings);
    World::get().step(1);
    EXPECT_EQ(RenderSettings::current(), nullptr);
}

TEST_F(RenderState, MainCameraIsTheTaggedOneElseTheFirst) {
    auto* a = GameObject::create("A")->addComponent<Camera>();
    auto* b = GameObject::create("B")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    b->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderState, RendererMaterialIsItsOwnCopy) {
    auto shared = Material::create("Standard");
    auto* r1 = GameObject::create("A")->addComponent<MeshRenderer>();
    auto* r2 = GameObject::create("B")->addComponent<MeshRenderer>();
    r1->setSharedMaterial(shared);
    r2->setSharedMaterial(shared);
    r1->material()->setColor("_EmissionColor", glm::vec4(5));
    EXPECT_EQ(r1->material(), r1->material()) << "one instance per renderer, made once";
    EXPECT_EQ(r1->material()->getColor("_EmissionColor"), glm::vec4(5));
    EXPECT_EQ(shared->getColor("_EmissionColor"), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(r2->sharedMaterial(), shared);
    EXPECT_TRUE(shared->hasProperty("_EmissionColor"));
    EXPECT_FALSE(shared->hasProperty("_WaveTime"));
    EXPECT_EQ(shared->color(), glm::vec4(1));
}

TEST_F(RenderState, EqualMaterialsInSceneFilesAreOneMaterial) {
    // Scene files write a material inline on every object; those that draw alike share one.
    auto& reg = Registry::get();
    ReadContext ctx = liveContext("test");
    auto renderer = [&](const json& material) {
        auto* r = GameObject::create("Part")->addComponent<MeshRenderer>();
        reg.setField(*r, "material", material, ctx);
        return r;
    };
    json red = {{"shader", "Standard"}, {"_Color", {1, 0, 0}}, {"_Glossiness", 0.4}};
    auto* a = renderer(red);
    auto* b = renderer(red);
    auto* glossier = renderer({{"shader", "Standard"}, {"_Color", {1, 0, 0}}, {"_Glossiness", 0.41}});
    auto* textured = renderer(
        {{"shader", "Standard"}, {"_Color", {1, 0, 0}}, {"_Glossiness", 0.4}, {"_MainTex", "white"}});
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_NE(a->sharedMaterial(), glossier->sharedMaterial());
    EXPECT_NE(a->sharedMaterial(), textured->sharedMaterial());
    // A list of materials shares the same way.
    auto* several = GameObject::create("Several")->addComponent<MeshRenderer>();
    reg.setField(*several, "materials", json::array({red, red}), ctx);
    EXPECT_EQ(several->sharedMaterials()[0], a->sharedMaterial());
    EXPECT_EQ(several->sharedMaterials()[1], a->sharedMaterial());
    // One object's change of look stays its own.
    b->material()->setColor({0, 1, 0, 1});
    EXPECT_EQ(a->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(renderer(red)->sharedMaterial(), a->sharedMaterial());
}

TEST_F(RenderState, SceneFilesSetMaterialsMeshesAndCameras) {
    auto* go = GameObject::create("Thing");
    auto* f = go->addComponent<MeshFilter>();
    auto* r = go->addComponent<MeshRenderer>();
    auto* cam = go->addComponent<Camera>();
    auto& reg = Registry::get();
    ReadContext ctx = liveContext("test");
    reg.setField(*f, "mesh", "Capsule", ctx);
    reg.setField(*r, "material", json{{"shader", "Standard"}, {"_Color", {1, 0, 0}}, {"_Glossiness", 0.4}},
                 ctx);
    reg.setField(*cam, "clearFlags", "Depth", ctx);
    EXPECT_EQ(f->mesh, Mesh::find("Capsule"));
    EXPECT_EQ(r->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(r->sharedMaterial()->getFloat("_Glossiness"), 0.4f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);

    struct Bad {
        Component* c;
        const char* field;
        json value;
        const char* says;
    } bad[] = {
        {f, "mesh", "Teapot", "no mesh named \"Teapot\""},
        {r, "material", json{{"shader", "NoSuchShader"}}, "no shader named"},
        {r, "material", json{{"_Color", {1, "red", 0}}}, "expected numbers"},
        {r, "material", json{{"_MainTex", "noSuchTexture"}}, "no texture named"},
        {r, "material", "../../etc/passwd", "not a valid material name"},
        {cam, "clearFlags", "Sky", "expected a clear mode"},
    };
    for (auto& b : bad) {
        try {
            reg.setField(*b.c, b.field, b.value, ctx);
            ADD_FAILURE() << b.field << " accepted " << b.value.dump();
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderState, TerrainHeightsFollowTheGridItIsDrawnWith) {
    auto* go = GameObject::create("Terrain");
    go->transform().setPosition({-10, 2, -10});
    auto* t = go->addComponent<Terrain>();
    t->size = {20, 10, 20};
    t->resolution = 3;
    t->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0.5f};  // a peak in the middle
    t->rebuild();
    EXPECT_FLOAT_EQ(t->heightAt(0, 0), 12.f);     // the peak, over the terrain's origin height
    EXPECT_FLOAT_EQ(t->heightAt(-10, -10), 2.f);  // a corner
    EXPECT_FLOAT_EQ(t->heightAt(10, 10), 7.f);
    EXPECT_FLOAT_EQ(t->heightAt(-5, -5), 7.f);  // on the cell's diagonal
    EXPECT_FLOAT_EQ(t->heightAt(-100, 0), t->heightAt(-10, 0)) << "clamped at the edge";
    // Every vertex of the drawn mesh lies on the sampled surface.
    Mesh* m = t->mesh();
    for (auto& p : m->positions) EXPECT_NEAR(p.y + 2.f, t->heightAt(p.x - 10, p.z - 10), 1e-4f);

    // Generated ground is repeatable from its seed and differs between seeds.
    auto a = HeightField::generate(33, {100, 20, 100}, HillParams{7});
    auto b = HeightField::generate(33, {100, 20, 100}, HillParams{7});
    auto c = HeightField::generate(33, {100, 20, 100}, HillParams{8});
    EXPECT_EQ(a.heights, b.heights);
    EXPECT_NE(a.heights, c.heights);

    t->heights = {0, 1};  // wrong count for resolution 3: refused with a message, hills instead
    t->rebuild();
    EXPECT_TRUE(t->heightField().valid());
}

TEST_F(RenderState, ParticleBurstsLoopsAndStops) {
    auto* flash = GameObject::create("Flash")->addComponent<ParticleSystem>();
    flash->playOnAwake = false;
    flash->emissionRate = 0;
    flash->burst = 12;
    flash->loop = false;
    flash->duration = 0.1f;
    flash->lifetime = 0.2f;
    EXPECT_EQ(flash->particleCount(), 0);
    flash->play();
    EXPECT_EQ(flash->particleCount(), 12);
    World::get().step(30);  // half a second: the burst has died and the system has stopped
    EXPECT_EQ(flash->particleCount(), 0);
    EXPECT_FALSE(flash->isPlaying());

    auto* camGo = GameObject::create("Camera");
    camGo->transform().setPosition({5, 1, 5});
    camGo->addComponent<Camera>();
    auto* rain = GameObject::create("Rain")->addComponent<ParticleSystem>();
    rain->followCamera = true;
    rain->emissionRate = 600;
    rain->maxParticles = 50;
    World::get().step(10);
    EXPECT_TRUE(rain->isPlaying());
    EXPECT_EQ(rain->particleCount(), 50) << "capped at maxParticles";
    EXPECT_EQ(rain->transform().position(), glm::vec3(5, 1, 5) + rain->followOffset);
    rain->stop();
    EXPECT_FALSE(rain->isPlaying());
}

}  // namespace
