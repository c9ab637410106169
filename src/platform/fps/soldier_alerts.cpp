/*
 * Checks each flight segment handed to roundPassed against the active soldiers and alerts those
 * near enough. An enabled component publishes itself in gRule, where the static roundPassed finds
 * its radius and counter.
 */
#include "platform/fps/soldier_alerts.h"

#include <algorithm>

#include "engine/core/log.h"
#include "platform/fps/soldier_ai.h"

namespace platform::fps {

namespace {
SoldierAlerts* gRule = nullptr;

float distanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Held to 0..1, so past an end the distance is taken to that end; a segment of almost no
    // length counts as its start point.
    float t = len2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(a + ab * t - p);
}
}  // namespace

void SoldierAlerts::onEnable() {
    gRule = this;
}

void SoldierAlerts::onDisable() {
    // Another rule enabled later may hold the pointer by now, and must keep it.
    if (gRule == this) gRule = nullptr;
}

void SoldierAlerts::roundPassed(glm::vec3 from, glm::vec3 to) {
    if (!gRule || gRule->nearMissRadius <= 0.f) return;
    for (SoldierAI* ai : SoldierAI::active()) {
        if (ai->huntPlayer) continue;
        // Measured from the middle of his body, so a round over his head or at his boots counts.
        glm::vec3 body = ai->transform().position() + glm::vec3(0.f, 1.f, 0.f);
        if (distanceToSegment(body, from, to) > gRule->nearMissRadius) continue;
        engine::log::info("soldier ", ai->gameObject().name(), " heard a round go by and hunts the player");
        ai->alert();
        gRule->nearMisses++;
    }
}

ENGINE_REGISTER(SoldierAlerts)
void SoldierAlerts::describe(engine::Describe<SoldierAlerts>& d) {
    d.field("nearMissRadius", &SoldierAlerts::nearMissRadius).field("nearMisses", &SoldierAlerts::nearMisses);
}

}  // namespace platform::fps
