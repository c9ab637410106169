#pragma once
// Camera helpers. FollowCamera keeps its place and turns to keep a target in view (the
// camera cut's shot of an objective); SmoothFollow trails a target at a distance and height
// with damping (the end cut-scene camera). Each works while enabled and while it has a target.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class FollowCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    glm::vec3 lookOffset{0.f, 1.f, 0.f};
    float damping = 4.f;  // per second; 0 snaps

    void setTarget(engine::GameObject* t) { target = t; }
    void lateUpdate() override;
    static void describe(engine::Describe<FollowCamera>& d);
};

class SmoothFollow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    float distance = 10.f;
    float height = 5.f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;

    void setTarget(engine::GameObject* t) { target = t; }
    void lateUpdate() override;
    static void describe(engine::Describe<SmoothFollow>& d);
};

}  // namespace platform::fps
