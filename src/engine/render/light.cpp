/*
 * Takes the main light from the front of the enabled list and describes the light's fields by name
 * for the registry.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"

namespace engine {

Light* Light::main() {
    return enabledList().first();
}

ENGINE_REGISTER(Light)
void Light::describe(Describe<Light>& d) {
    d.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance);
}

}  // namespace engine
