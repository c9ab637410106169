#pragma once
// The seam between the app shell and the presentation layer. The render module registers a
// factory; the app shell calls it for windowed and offscreen runs (never for headless) once
// the data folder and store are ready, then calls present() after every frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/app/app.h"

namespace engine {

class Display {
public:
    virtual ~Display() = default;
    virtual int width() const = 0;    // drawable size in pixels
    virtual int height() const = 0;
    virtual bool offscreen() const = 0;
    virtual void present() = 0;       // swap (windowed) or finish the frame (offscreen)
    // Writes the last finished frame as PNG at `scale` times the screen size.
    virtual bool screenshot(const std::string& file, int scale, std::string& error) = 0;
};

using DisplayFactory = std::function<std::unique_ptr<Display>(const Options&, std::string& error)>;
void setDisplayFactory(DisplayFactory factory);
Display* display();  // nullptr in headless runs

}  // namespace engine
