/*
 * Adds light to the four colours of the current RenderSettings on enable and puts the saved ones
 * back on disable, with lit_ linking the two so that a restore only follows a save.
 */
#include "mission/thunder_flash.h"

#include "engine/core/log.h"
#include "engine/render/render_settings.h"

namespace game {

void ThunderFlash::onEnable() {
    engine::RenderSettings* rs = engine::RenderSettings::current();
    if (!rs) {
        engine::log::error("ThunderFlash on ", gameObject().path(),
                           ": the scene has no RenderSettings to light");
        return;
    }
    ambient_ = rs->ambientLight;
    ground_ = rs->ambientGroundColor;
    skyTop_ = rs->skyTopColor;
    skyHorizon_ = rs->skyHorizonColor;
    glm::vec4 add = color * intensity;
    // Alpha stays out of the sum. With the defaults, red gains 0.8 * 1.6 = 1.28 in the ambient
    // light and half of that, 0.64, in the ground colour.
    add.a = 0.f;
    rs->ambientLight += add;
    rs->ambientGroundColor += add * 0.5f;
    rs->skyTopColor += add * 0.6f;
    rs->skyHorizonColor += add * 0.6f;
    lit_ = true;
}

void ThunderFlash::onDisable() {
    if (!lit_) return;
    lit_ = false;
    engine::RenderSettings* rs = engine::RenderSettings::current();
    if (!rs) return;
    rs->ambientLight = ambient_;
    rs->ambientGroundColor = ground_;
    rs->skyTopColor = skyTop_;
    rs->skyHorizonColor = skyHorizon_;
}

ENGINE_REGISTER(ThunderFlash)
void ThunderFlash::describe(engine::Describe<ThunderFlash>& d) {
    d.field("color", &ThunderFlash::color).field("intensity", &ThunderFlash::intensity);
}

}  // namespace game
