#pragma once
// The windowed and offscreen back ends: an SDL2 window with an OpenGL 3.3 core context
// (vsync, resizable), or SDL's "offscreen" video driver with an EGL context on Mesa's
// llvmpipe, drawing into a surface of the --screen size. The app shell reaches them through
// the display factory; tests and benchmarks make one directly.
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/app/display.h"

namespace engine::render {

std::unique_ptr<Display> createDisplay(const Options& options, std::string& error);
// The display made by createDisplay that is alive now, or nullptr (headless).
Display* activeDisplay();

}  // namespace engine::render
