#pragma once
// Whether a GL context is current. Headless runs never make one: every render type then
// keeps its state on the CPU side and nothing touches GL.
#include <epoxy/gl.h>

#include <string>

namespace engine::render {

bool hasContext();
void setHasContext(bool on);
// True when the context is OpenGL ES (shaders get the ES prefix).
bool isGles();
void setGles(bool on);

// Compiles and links a program from full stage sources (version prefix included).
// Returns 0 with `error` naming the failing stage and the driver's message.
GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

}  // namespace engine::render
