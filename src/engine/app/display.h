#pragma once
// The seam between the app shell and the presentation layer. The render module registers a
// factory; the app shell calls it for windowed and offscreen runs (never for headless) once
// the data folder and store are ready, then calls present() after every frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace engine {

class Display {
public:
    // The newest display alive is the one display() gives when the app shell has none of its
    // own (tests and benchmarks that make a display directly).
    Display();
    virtual ~Display();
    virtual int width() const = 0;  // drawable size in pixels
    virtual int height() const = 0;
    virtual bool offscreen() const = 0;
    virtual void present() = 0;  // swap (windowed) or finish the frame (offscreen)
    // The last finished frame at `scale` times the screen size: RGBA, bottom row first,
    // opaque. False with `error` when the GL driver cannot make a picture that large.
    virtual bool readFrame(int scale, int& width, int& height, std::vector<unsigned char>& rgba,
                           std::string& error) = 0;
    // Writes the last finished frame as the PNG `file` (a screenshot name in an existing
    // folder) through saveScreenshot, with its rules.
    bool screenshot(const std::string& file, int scale, std::string& error);
};

using DisplayFactory = std::function<std::unique_ptr<Display>(const Options&, std::string& error)>;
void setDisplayFactory(DisplayFactory factory);
Display* display();  // nullptr in headless runs

}  // namespace engine
