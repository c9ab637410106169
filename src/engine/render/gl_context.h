#pragma once
// Whether a GL context is current. Headless runs never make one: every render type then
// keeps its state on the CPU side and nothing touches GL.
#include <epoxy/gl.h>

namespace engine::render {

bool hasContext();
void setHasContext(bool on);
// True when the context is OpenGL ES (shaders get the ES prefix).
bool isGles();
void setGles(bool on);

}  // namespace engine::render
