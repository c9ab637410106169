/*
 * Chooses the settings the renderer draws with and describes their fields by name; the choice is
 * made anew on each call, so nothing here remembers an earlier component.
 */
#include "engine/render/render_settings.h"

#include "engine/core/world.h"

namespace engine {

RenderSettings* RenderSettings::current() {
    return enabledList().first();
}

const RenderSettings& RenderSettings::effective() {
    // Built on the first call and kept until exit, so a reference to it stays valid; one to a
    // scene's component lasts only as long as that component.
    static RenderSettings defaults;
    if (auto* r = current()) return *r;
    return defaults;
}

ENGINE_REGISTER(RenderSettings)
void RenderSettings::describe(Describe<RenderSettings>& d) {
    d.field("ambientLight", &RenderSettings::ambientLight)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("skyTopColor", &RenderSettings::skyTopColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("skyGroundColor", &RenderSettings::skyGroundColor)
        .field("sun", &RenderSettings::sun)
        .field("sunSize", &RenderSettings::sunSize)
        .field("cloudCover", &RenderSettings::cloudCover);
}

}  // namespace engine
