#pragma once
// One offscreen GL display per test binary, made on first use at the size the first caller
// asks for. Pixel tests skip with the returned reason where no GL context can be made.
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/sdl_display.h"

namespace testsupport {

inline engine::Display* offscreenDisplay(int width, int height, std::string& error) {
    static std::unique_ptr<engine::Display> display;
    static bool tried = false;
    static std::string why;
    if (!tried) {
        tried = true;
        engine::Options o;
        o.backend = engine::Backend::Offscreen;
        o.screenWidth = width;
        o.screenHeight = height;
        display = engine::render::createDisplay(o, why);
    }
    error = why;
    return display.get();
}

}  // namespace testsupport
