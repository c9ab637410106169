/*
 * Opens a hidden window with a GL context, tells the engine about it, and clears and reads back
 * its pixels. open() has to succeed before clear() or read() is used; when it fails it returns
 * false with the reason in its string. The engine's context flags and screen size are global, so
 * they change only once the context exists, and the destructor resets the flags but not the size.
 */
#pragma once
// An offscreen GL 3.3 context through SDL's offscreen video driver, for the pixel tests.
#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/gl_context.h"

namespace uitest {

class GlWindow {
public:
    // Desktop GL 3.3 core, or GL ES 3.0 as phones have.
    bool open(int w, int h, std::string& why, bool es = false) {
        // SDL picks its video driver when the subsystem starts, so the hint comes before it;
        // likewise the GL attributes must be set before the window is created.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(why, "SDL offscreen video");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("ui", 0, 0, w, h, SDL_WINDOW_OPENGL);
        if (!window_) return fail(why, "an offscreen window");
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(why, es ? "a GL ES 3.0 context" : "a GL 3.3 context");
        engine::render::setHasContext(true);
        engine::render::setGles(es);
        engine::Screen::setSize(w, h);
        width_ = w;
        height_ = h;
        return true;
    }
    // Also runs after a failed open(), when either handle may still be null. The context goes
    // before the window it was made for.
    ~GlWindow() {
        engine::render::setHasContext(false);
        engine::render::setGles(false);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }
    void clear(float r, float g, float b) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glClearColor(r, g, b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // RGBA, bottom row first.
    std::vector<unsigned char> read() {
        // Four-byte pixels keep every row a multiple of GL's default pack alignment of 4, so the
        // rows are tightly packed at any width.
        std::vector<unsigned char> px(size_t(width_) * height_ * 4);
        glFinish();
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    int width() const { return width_; }

private:
    bool fail(std::string& why, const char* what) {
        why = std::string("no GL here: cannot make ") + what + " (" + SDL_GetError() + ")";
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace uitest
