#pragma once
// A small sniper's view for the sight tests: an offscreen GL frame with a camera looking
// over olive ground at a soldier from the game's own prefab, lit by a low sun.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/render/render_settings.h"

namespace visiontest {

inline float luminance(glm::vec3 c) {
    return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f));
}

class SightTest : public rendertest::GlTest {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        rendertest::GlTest::SetUp();
        if (IsSkipped()) return;
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        engine::Time::setTimeScale(1);
    }

    // Camera at eye height looking down the range, with sky-blue clear colour, ground and sun.
    engine::Camera* range() {
        auto* go = engine::GameObject::create("Main Camera");
        go->setTag("MainCamera");
        go->transform().setPosition({0, 1.3f, 0});
        auto* cam = go->addComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = {0.45f, 0.62f, 0.85f, 1};
        cam->fieldOfView = 40;

        auto* ground = engine::GameObject::create("Ground");
        ground->transform().setPosition({0, -0.5f, 20});
        ground->transform().setLocalScale({60, 1, 60});
        ground->addComponent<engine::MeshFilter>()->mesh = engine::Mesh::find("Cube");
        auto* r = ground->addComponent<engine::MeshRenderer>();
        r->setSharedMaterial(engine::Material::create("Standard"));
        r->material()->setColor({0.36f, 0.42f, 0.22f, 1});

        auto* sun = engine::GameObject::create("Sun");
        sun->transform().setEulerAngles({50, -30, 0});
        sun->addComponent<engine::Light>();
        return cam;
    }

    engine::GameObject* soldier(glm::vec3 at) {
        return engine::instantiate("soldier", at, glm::quat(glm::vec3(0, glm::radians(180.f), 0)));
    }

    glm::vec3 colourAt(const std::vector<unsigned char>& px, engine::Camera* cam, glm::vec3 world) {
        glm::vec3 s = cam->worldToScreenPoint(world);
        return at(px, int(s.x), int(s.y));
    }

    // Writes the frame as a PNG when LONGSHOT_SIGHT_SHOTS names a folder, to look at the modes.
    void shot(const std::vector<unsigned char>& px, const std::string& name);
};

}  // namespace visiontest
