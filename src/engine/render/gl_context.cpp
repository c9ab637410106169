/*
 * Holds two process-wide flags, both false until a caller sets them; nothing here asks GL itself.
 */
#include "engine/render/gl_context.h"

namespace engine::render {
namespace {
bool context = false;
bool gles = false;
}  // namespace
bool hasContext() {
    return context;
}
void setHasContext(bool on) {
    context = on;
}
bool isGles() {
    return gles;
}
void setGles(bool on) {
    gles = on;
}
}  // namespace engine::render
