// The driver's "screenshot" command: a PNG of the frame last drawn.
#include "engine/automation/driver.h"
#include "engine/core/screen.h"
#include "engine/render/sdl_display.h"

namespace engine::render {
namespace {

void screenshotCommand(const automation::json& command, automation::json& reply) {
    Display* d = engine::display();
    if (!d) d = activeDisplay();
    if (!d) throw automation::CommandError("screenshot is not available in headless runs");
    auto f = command.find("file");
    if (f == command.end() || !f->is_string() || f->get<std::string>().empty())
        throw automation::CommandError("screenshot needs a \"file\" text");
    int scale = 1;
    if (auto s = command.find("scale"); s != command.end()) {
        if (!s->is_number_integer() || s->get<int>() < 1 || s->get<int>() > 8)
            throw automation::CommandError("screenshot \"scale\" must be an integer from 1 to 8");
        scale = s->get<int>();
    }
    std::string error;
    if (!d->screenshot(f->get<std::string>(), scale, error))
        throw automation::CommandError("screenshot failed: " + error);
    reply["file"] = f->get<std::string>();
    reply["width"] = d->width() * scale;
    reply["height"] = d->height() * scale;
}

struct Registration {
    Registration() { automation::registerCommand("screenshot", screenshotCommand); }
} registration;

}  // namespace
}  // namespace engine::render
