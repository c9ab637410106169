#pragma once
// One offscreen GL display per test binary, made on first use at the size the first caller
// asks for. Pixel tests skip with the returned reason where no GL context can be made,
// except under CI (CI=true): there a missing context means the install went wrong, and
// skipping would leave every pixel check unrun while the suite still passed.
#include <gtest/gtest.h>

#include <cstdlib>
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

inline bool glRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

}  // namespace testsupport

// In a fixture's SetUp: fails under CI, skips elsewhere.
#define LONGSHOT_SKIP_WITHOUT_GL(reason)                                                           \
    do {                                                                                           \
        if (testsupport::glRequired()) FAIL() << "no offscreen GL context under CI: " << (reason); \
        GTEST_SKIP() << "no offscreen GL context here: " << (reason);                              \
    } while (0)
