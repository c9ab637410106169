/*
 * Two camera behaviours that do their work in lateUpdate. FollowCamera builds the wanted rotation
 * and turns part of the way towards it; SmoothFollow eases its yaw and height, derives a place
 * behind the target from them and then looks at it. Both cap the eased share at a full step, so a
 * long frame cannot overshoot.
 */
#include "platform/fps/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace platform::fps {

void FollowCamera::lateUpdate() {
    if (!target) return;
    glm::vec3 to = target->transform().position() + lookOffset - transform().position();
    if (glm::length(to) < 1e-4f) return;
    glm::vec3 dir = glm::normalize(to);
    // Looking almost straight up or down, world up is nearly parallel to dir and the cross product
    // below would shrink towards zero, so +Z stands in.
    glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The rotation that looks along dir (+Z forward, as Transform::lookAt builds it).
    glm::vec3 r = glm::normalize(glm::cross(up, dir));
    glm::quat want = glm::quat_cast(glm::mat3(r, glm::cross(dir, r), dir));
    float k = damping <= 0.f ? 1.f : std::min(1.f, damping * engine::Time::deltaTime());
    transform().setRotation(glm::slerp(transform().rotation(), want, k));
}

ENGINE_REGISTER(FollowCamera)
void FollowCamera::describe(engine::Describe<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("lookOffset", &FollowCamera::lookOffset)
        .field("damping", &FollowCamera::damping);
}

void SmoothFollow::lateUpdate() {
    if (!target) return;
    const float dt = engine::Time::deltaTime();
    glm::vec3 tp = target->transform().position();
    float wantYaw = target->transform().eulerAngles().y;
    float wantHeight = tp.y + height;
    glm::vec3 p = transform().position();
    float yaw = transform().eulerAngles().y;
    // remainder folds the difference into -180 to 180, so the camera turns the short way: from 350
    // to 10 it is 20, not -340.
    yaw += std::remainder(wantYaw - yaw, 360.f) * std::min(1.f, rotationDamping * dt);
    float h = p.y + (wantHeight - p.y) * std::min(1.f, heightDamping * dt);
    glm::quat turn = engine::Transform::eulerToQuat({0.f, yaw, 0.f});
    glm::vec3 pos = tp - turn * glm::vec3(0.f, 0.f, distance);
    // distance is therefore measured on the horizontal plane, and the height follows its own
    // damping.
    pos.y = h;
    transform().setPosition(pos);
    if (glm::length(tp - pos) > 1e-4f) transform().lookAt(tp);
}

ENGINE_REGISTER(SmoothFollow)
void SmoothFollow::describe(engine::Describe<SmoothFollow>& d) {
    d.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping);
}

}  // namespace platform::fps
