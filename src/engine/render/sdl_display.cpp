/*
 * Gives the app its drawing surface: an SDL window or an offscreen one with an OpenGL context, one
 * at a time. createDisplay refuses headless runs and a second display, then open makes window and
 * context and publishes the object through `active`. From then on present ends each frame, keeping
 * a copy of it in window runs and taking up a changed size. readFrame serves screenshots from that
 * copy, or from framebuffer 0 offscreen.
 */
#include "engine/render/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/app/screenshot.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/draw_batches.h"
#include "engine/render/gl_context.h"
#include "engine/render/image_effect.h"
#include "engine/render/rasteriser_threads.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine::render {
namespace {

Display* active = nullptr;

class SdlDisplay : public Display {
public:
    // The GL objects are let go while the context still exists. lastFrame_ is reset by hand
    // because members are destroyed after this body, when the context is gone. Shader::releaseAll
    // just forgets its program numbers; the programs go with the context.
    ~SdlDisplay() override {
        if (active == this) active = nullptr;
        if (context_) {
            RenderSystem::get().releaseGl();
            lastFrame_.reset();
            Shader::releaseAll();
            Texture2D::releaseAll();
            forgetDrawBatches();
            setHasContext(false);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Returns false with the reason in `error`, and may leave a window behind, which the
    // destructor closes.
    bool open(const Options& o, std::string& error) {
        offscreen_ = o.backend == Backend::Offscreen;
        const char* wanted = offscreen_ ? "offscreen" : nullptr;
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* current = SDL_GetCurrentVideoDriver();
            // SDL chooses its video driver when the subsystem starts, so one running on another
            // driver is stopped first. A window run keeps the driver in use.
            if (wanted && (!current || std::string(current) != wanted)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        // The offscreen run must never touch a real display, whatever the environment says.
        if (wanted) SDL_SetHint(SDL_HINT_VIDEODRIVER, wanted);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video (") + (wanted ? wanted : "default") +
                    "): " + SDL_GetError();
            return false;
        }
        int w = std::max(1, o.screenWidth), h = std::max(1, o.screenHeight);
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (!offscreen_) {
            flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        // Desktop GL 3.3 core first; GL ES 3.0 where that is what the device has.
        for (int attempt = 0; attempt < 2 && !context_; attempt++) {
            bool es = attempt == 1;
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
            // Depth for the cameras drawing straight into the screen at full resolution.
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            // The GL attributes apply when a window is created, so the second attempt needs a new
            // window rather than the first one's.
            if (window_) SDL_DestroyWindow(window_);
            window_ =
                SDL_CreateWindow("Longshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
            if (!window_) {
                error = std::string("cannot open a window: ") + SDL_GetError();
                continue;
            }
            context_ = SDL_GL_CreateContext(window_);
            if (!context_)
                error = std::string("cannot make an OpenGL context: ") + SDL_GetError();
            else
                setGles(es);
        }
        if (!context_) return false;
        // A failed desktop attempt leaves its message even when the ES one succeeds.
        error.clear();
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(offscreen_ ? 0 : 1);
        setHasContext(true);
        updateSize();
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        bool software = renderer && std::strstr(renderer, "llvmpipe");
        setBatchesDraws(software);
        spreadTries_ = software ? kSpreadTries : 0;
        log::info("Display: ", offscreen_ ? "offscreen" : "window", " ", width_, "x", height_, ", ",
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)), ", ", renderer ? renderer : "?");
        // Set as the last step, so a display that failed to open is not published.
        active = this;
        return true;
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool offscreen() const override { return offscreen_; }

    void present() override {
        if (!context_) return;
        // After a frame has been drawn the rasteriser's threads have started and named
        // themselves.
        if (spreadTries_ > 0) spreadTries_ = spreadRasteriserThreads() > 0 ? 0 : spreadTries_ - 1;
        if (!offscreen_) {
            // Keep a copy of the finished frame: after the swap the back buffer is undefined.
            if (!lastFrame_ || lastFrame_->width() != width_ || lastFrame_->height() != height_)
                lastFrame_ = std::make_shared<RenderTexture>(width_, height_, false);
            Graphics::copyFrame(*lastFrame_);
            SDL_GL_SwapWindow(window_);
        } else {
            // Nothing is swapped here, so framebuffer 0 keeps the picture for readFrame and no
            // copy is needed.
            finishFrame();
        }
        // Comes last, so the frame above is copied at the size it was drawn at.
        updateSize();
    }

    // Fills `pixels` with w * h RGBA values, bottom row first as glReadPixels delivers them. A
    // scale above 1 stretches the finished frame and adds no detail. The outputs may be partly
    // written on failure, so use them after true alone.
    bool readFrame(int scale, int& w, int& h, std::vector<unsigned char>& pixels,
                   std::string& error) override {
        if (!context_) {
            error = "no display";
            return false;
        }
        if (scale < 1 || scale > 8) {
            error = "the scale of a screenshot is 1 to 8";
            return false;
        }
        w = width_ * scale;
        h = height_ * scale;
        // Refuse what neither the PNG writer nor the GL driver can make, rather than reply
        // with a blank or torn picture.
        GLint maxRender = 0, maxTexture = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRender);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        int limit = std::min({kMaxScreenshotSide, int(maxRender), int(maxTexture)});
        // The area is multiplied in 64 bits, since 50000 x 50000 is past a 32-bit int. At scale 4
        // a 1920x1080 display asks for 7680x4320, about 33 million pixels.
        if (w > limit || h > limit || (long long)w * h > kMaxScreenshotPixels) {
            error = "a screenshot of " + std::to_string(w) + "x" + std::to_string(h) +
                    " is too large (at most " + std::to_string(limit) + " pixels a side and " +
                    std::to_string(kMaxScreenshotPixels) + " pixels)";
            return false;
        }
        // Before the first present a window has no copy yet, and framebuffer 0 is read instead.
        unsigned source = offscreen_ ? 0 : (lastFrame_ ? lastFrame_->framebuffer() : 0);
        pixels.assign(size_t(w) * size_t(h) * 4, 0);
        RenderTexture scaled(w, h, false);
        unsigned readFrom = source;
        // Empties errors left by earlier GL calls, so the check after glReadPixels reports on the
        // work done here.
        while (glGetError() != GL_NO_ERROR) {
        }
        if (scale != 1) {
            unsigned target = scaled.framebuffer();  // made before binding: making it rebinds
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                error =
                    "the GL driver cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " picture";
                return false;
            }
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            readFrom = scaled.framebuffer();
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFrom);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = "the GL driver could not read the frame back (GL error " + std::to_string(e) + ")";
            return false;
        }
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a screenshot is opaque
        return true;
    }

private:
    // Asks for the size in pixels, which on a high-DPI screen can exceed the window size
    // requested. A zero size is ignored, so the last good one stays in force. Both fields start at
    // 0, so the first real size counts as a change and reaches Screen.
    void updateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (w != width_ || h != height_) {
            width_ = w;
            height_ = h;
            Screen::setSize(w, h);
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool offscreen_ = false;
    int width_ = 0, height_ = 0;
    static constexpr int kSpreadTries = 30;  // frames to look for the rasteriser's threads in
    int spreadTries_ = 0;
    std::shared_ptr<RenderTexture> lastFrame_;
};

// Constructing this static object registers the factory, so no code has to call it.
struct FactoryRegistration {
    FactoryRegistration() { setDisplayFactory(createDisplay); }
} factoryRegistration;

}  // namespace

// The caller owns the result. A second display is refused because destroying either would release
// the shaders and textures of the whole process, which the other would still be using.
std::unique_ptr<Display> createDisplay(const Options& options, std::string& error) {
    if (options.backend == Backend::Headless) {
        error = "headless runs have no display";
        return nullptr;
    }
    if (active) {
        error = "a display is already open";
        return nullptr;
    }
    auto d = std::make_unique<SdlDisplay>();
    if (!d->open(options, error)) return nullptr;
    return d;
}

Display* activeDisplay() {
    return active;
}

}  // namespace engine::render
