/*
 * Saves a numbered screenshot when K is pressed. The counter is loaded from progress in start,
 * moved past existing files in Capture, and stored again only after a successful save.
 */
#include "interface/capture_screen.h"

#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/screenshot.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "progress/progress.h"

namespace game {

namespace {
constexpr int kScale = 4;
constexpr int kMaxSkips = 10000;  // a folder full of old shots still cannot stall a frame

std::string fileFor(int n) {
    return "Screenshot" + std::to_string(n) + ".png";
}
}  // namespace

void CaptureScreen::start() {
    num = progress::get(progress::keys::Screenshot);
}

void CaptureScreen::update() {
    if (engine::Input::getKeyDown("k")) Capture();
}

bool CaptureScreen::Capture() {
    const std::string& folder = engine::options().dataDir;
    std::error_code ec;
    // The overload taking ec returns false on a file system error instead of throwing, which ends
    // the search at the current number.
    for (int i = 0;
         i < kMaxSkips && std::filesystem::exists(std::filesystem::path(folder) / fileFor(num), ec); i++)
        num++;
    std::string error;
    bool saved = engine::saveScreenshot(folder, fileFor(num), kScale, error);
    if (saved)
        engine::log::info("CaptureScreen: saved ", fileFor(num));
    else
        engine::log::error("CaptureScreen: could not save ", fileFor(num), ": ", error);
    if (!saved) return false;
    // Stores the number after the one just used: saving Screenshot7.png leaves 8 for the next shot
    // or run.
    num++;
    progress::set(progress::keys::Screenshot, num);
    return true;
}

ENGINE_REGISTER(CaptureScreen)
void CaptureScreen::describe(engine::Describe<CaptureScreen>& d) {
    d.property<int>(
        "num", [](const CaptureScreen& c) { return c.num; }, [](CaptureScreen& c, int v) { c.num = v; });
}

}  // namespace game
