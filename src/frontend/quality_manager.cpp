#include "frontend/quality_manager.h"

#include <cstdio>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/light.h"
#include "engine/ui/button.h"
#include "progress/progress.h"

namespace game {

namespace keys = progress::keys;

engine::Ref<QualityManager> QualityManager::instance;

namespace {
// Sets the render resolution; false (logged) for a line count no screen can have.
bool setLines(int lines, int& width) {
    if (lines <= 0) {
        engine::log::error("SetScreenResolution: ", lines, " lines is no resolution; left as it is");
        return false;
    }
    width = engine::Screen::widthForLines(lines);
    // A desktop window keeps its own mode; on a phone the game is always full screen.
    engine::Screen::setResolution(width, lines, engine::Screen::fullscreen());
    return true;
}
}  // namespace

void SetScreenResolution(int newHeight) {
    int width = 0;
    if (!setLines(newHeight, width)) return;
    char pair[64];
    std::snprintf(pair, sizeof pair, "(%.1f, %.1f)", double(width), double(newHeight));
    engine::log::info(pair);
}

MemoryQuality qualityForMemory(int memoryMb) {
    if (memoryMb <= 1536) return {576, 0, 0};
    if (memoryMb <= 2560) return {720, 0, 0};
    return {900, 1, 1};
}

void chooseGraphicsQuality(int quality, engine::ui::Button* lowQ, engine::ui::Button* highQ) {
    progress::set(keys::Graphics, quality);
    if (lowQ) lowQ->interactable = quality != 0;
    if (highQ) highQ->interactable = quality == 0;
}

void QualityManager::awake() {
    engine::keepSingleCopy(instance, this);
}

void QualityManager::start() {
    // A copy that removed itself in awake never gets here; this is the one that stays.
    if (instance.get() == this) SetResolution_AccordingToMemory();
}

void QualityManager::SetResolution_AccordingToMemory() {
    MemoryQuality q = qualityForMemory(engine::Device::memoryMb());
    CompatibleResoluton(q.lines);
    if (directionLight) directionLight->shadows = false;
    // The memory only decides until the player has saved a choice of their own; after that
    // the stored choice stands at every start.
    if (progress::get(keys::SettingsChangedOnce) != 0) return;
    progress::set(keys::ScreenRes, q.screenRes);
    progress::set(keys::ViewDistance, q.viewDistance);
    progress::set(keys::MotionBlur, progress::flagText(false));
}

void QualityManager::CompatibleResoluton(int CustomResolution) {
    int width = 0;
    if (setLines(CustomResolution, width)) engine::log::info("Set Res");
}

void QualityManager::SetScreenResolution(int newHeight) {
    game::SetScreenResolution(newHeight);
}

ENGINE_REGISTER(QualityManager)
void QualityManager::describe(engine::Describe<QualityManager>& d) {
    d.field("directionLight", &QualityManager::directionLight)
        .method("SetResolution_AccordingToMemory", &QualityManager::SetResolution_AccordingToMemory)
        .method("CompatibleResoluton", &QualityManager::CompatibleResoluton)
        .method("SetScreenResolution", &QualityManager::SetScreenResolution);
}

}  // namespace game
