/*
 * Stores only local position, rotation and scale, and works out world values on demand by walking
 * up the parents, so nothing is cached and a moved parent needs no update of its children. World
 * setters convert the given value into the parent's space and store the result locally. The
 * hierarchy itself belongs to the owning GameObject; for a root, local and world values are the
 * same.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"

namespace engine {

// The product order must stay the one quatToEuler takes apart, or angles no longer survive a round
// trip.
glm::quat Transform::eulerToQuat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// Angles come back in 0 to 360, so an X of -30 reads as 330.
glm::vec3 Transform::quatToEuler(const glm::quat& qIn) {
    // Inverse of Y * X * Z: read X from the rotated forward/up, then Y and Z.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; element m[2][1] (column 2, row 1) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    sx = glm::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // The limit is reached at about 89.2 degrees of X. Closer to 90, both arguments of each atan2
    // shrink toward zero with cos(x), and Y and Z would be noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // The second loop also catches a tiny negative angle that rounds to exactly 360 once 360 is
    // added.
    for (int i = 0; i < 3; i++) {
        while (deg[i] < 0) deg[i] += 360.f;
        while (deg[i] >= 360.f) deg[i] -= 360.f;
    }
    return deg;
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { localRotation_ = eulerToQuat(d); }

// Scale acts first, then rotation, then translation: with scale 2 and position (1, 0, 0), the
// point (1, 0, 0) lands on (3, 0, 0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = localMatrix();
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}
// Needs a non-zero scale on each axis, here and in the ancestors; a zero makes the matrix
// singular.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    Transform* p = parent();
    if (!p) return localPosition_;
    return glm::vec3(p->localToWorld() * glm::vec4(localPosition_, 1.f));
}

void Transform::setPosition(const glm::vec3& pos) {
    Transform* p = parent();
    if (!p) {
        localPosition_ = pos;
        return;
    }
    // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) is stored as (2, 0, 0).
    localPosition_ = glm::vec3(p->worldToLocal() * glm::vec4(pos, 1.f));
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const glm::quat& q) {
    Transform* p = parent();
    // Takes the parent's turn off from the left: 120 degrees about Y under a parent at 90 leaves
    // 30.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

// Multiplies the scales axis by axis and ignores rotations between the levels, so it is
// approximate under a rotated, unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.f));
}
// Rotation only: scale and position play no part, so the length is kept.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // A Self delta is turned to this object's axes but not scaled, so its length is in world
    // units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = eulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) localRotation_ = glm::normalize(localRotation_ * r);
    else setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& upHint) {
    glm::vec3 f = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(f) < 1e-6f) return;
    f = glm::normalize(f);
    glm::vec3 u = upHint;
    // Looking straight up or down with the default hint would make the cross product nearly zero
    // and its normalisation useless.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.999f) u = glm::vec3(0, 0, 1);
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 up = glm::cross(f, r);
    glm::mat3 m(r, up, f);
    setRotation(glm::quat_cast(m));
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}
int Transform::childCount() const { return int(owner_.childCount()); }
Transform* Transform::child(int index) const {
    GameObject* c = owner_.child(index);
    return c ? &c->transform() : nullptr;
}
Transform* Transform::find(std::string_view path) const {
    GameObject* c = owner_.findChild(path);
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
