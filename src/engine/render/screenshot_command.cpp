// The driver's "screenshot" command: a PNG of the frame last drawn, written into the data
// folder (or its screenshots/ folder) under a file name, never to a path of the caller's.
#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/display.h"
#include "engine/app/screenshot.h"
#include "engine/automation/driver.h"

namespace engine::render {
namespace {

void screenshotCommand(const automation::json& command, automation::json& reply) {
    Display* d = engine::display();
    if (!d) throw automation::CommandError("screenshot is not available in headless runs");
    std::string name = automation::stringField(command, "file");
    int scale = 1;
    if (command.contains("scale")) {
        long long s = automation::intField(command, "scale");
        if (s < 1 || s > 8)
            throw automation::CommandError("screenshot \"scale\" must be an integer from 1 to 8");
        scale = int(s);
    }
    std::string error;
    if (!isScreenshotName(name, error)) throw automation::CommandError("screenshot: " + error);
    const std::string& folder = options().dataDir;
    if (folder.empty()) throw automation::CommandError("screenshot: this run has no data folder");
    if (!saveScreenshot(folder, name, scale, error))
        throw automation::CommandError("screenshot failed: " + error);
    reply["file"] = name;
    reply["path"] = (std::filesystem::path(folder) / name).string();
    reply["width"] = d->width() * scale;
    reply["height"] = d->height() * scale;
}

struct Registration {
    Registration() { automation::registerCommand("screenshot", screenshotCommand); }
} registration;

}  // namespace
}  // namespace engine::render
