/*
 * Shrinks an over-fast spin back to a limit each physics step.
 */
#include "weapons/spent_case.h"

#include <glm/glm.hpp>

#include "engine/physics/rigidbody.h"

namespace game {

void SpentCase::fixedUpdate() {
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) return;
    glm::vec3 w = body->angularVelocity();
    float speed = glm::length(w);
    // Scaling keeps the axis: 14 against 7 halves the vector, and zero spin never reaches the
    // division.
    if (speed > maxAngularVelocity) body->setAngularVelocity(w * (maxAngularVelocity / speed));
}

ENGINE_REGISTER(SpentCase)
void SpentCase::describe(engine::Describe<SpentCase>& d) {
    d.field("maxAngularVelocity", &SpentCase::maxAngularVelocity);
}

}  // namespace game
