/*
 * Registers TouchLook and exposes its sensitivity as a field for data.
 */
#include "platform/fps/touch_look.h"

namespace platform::fps {

ENGINE_REGISTER(TouchLook)
void TouchLook::describe(engine::Describe<TouchLook>& d) {
    d.field("sensitivity", &TouchLook::sensitivity);
}

}  // namespace platform::fps
