#pragma once
// Device quality at start-up: the menu scene's QualityManager picks the render resolution
// and the default graphics settings from the device's memory, once per process, so phones
// with little memory draw fewer pixels. The resolution routine here is the one every
// screen uses: the menu at 720 lines, the in-mission settings at 720 or 576.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class Light;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

// Draws the 3D view at `newHeight` lines, the width following the screen's own aspect
// ratio; the widgets stay at the screen's size. Logs the pair as "(1600.0, 720.0)".
void SetScreenResolution(int newHeight);

// What the memory-based start-up chooses for a device.
struct MemoryQuality {
    int lines;         // 576, 720 or 900
    int screenRes;     // "ScreenRes": 0 low, 1 high
    int viewDistance;  // "ViewDistance": 0 near, 1 far
};
// 1536 MB or less: 576 lines, low; up to 2560 MB: 720 lines, low; above: 900 lines, high.
MemoryQuality qualityForMemory(int memoryMb);

// The menu's graphics-quality buttons: stores "Graphics" (0 low, 1 high) and leaves the
// button of the active choice the one that cannot be pressed.
void chooseGraphicsQuality(int quality, engine::ui::Button* lowQ, engine::ui::Button* highQ);

class QualityManager : public engine::Behaviour {
public:
    engine::Ref<engine::Light> directionLight;

    static engine::Ref<QualityManager> instance;

    // The first copy registers and survives scene loads; a copy brought by a later load of
    // the menu removes itself before anything of it runs.
    void awake() override;
    // Once, in the first menu scene: the memory-based resolution and defaults.
    void start() override;

    void SetResolution_AccordingToMemory();
    void CompatibleResoluton(int CustomResolution);
    // The resolution routine, reachable by name from the menu.
    void SetScreenResolution(int newHeight);

    static void describe(engine::Describe<QualityManager>& d);
};

}  // namespace game
