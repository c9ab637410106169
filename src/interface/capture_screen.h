#pragma once
// The K key takes a screenshot of the game view at four times the screen size, written to
// the data folder as "Screenshot" + N + ".png". N is saved ("Screenshot"), and a number whose
// file is already there is skipped, so no picture is ever overwritten, run after run.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class CaptureScreen : public engine::Behaviour {
public:
    void start() override;
    void update() override;

    // Takes one screenshot as the K key does; false (logged) when none could be written.
    bool Capture();

    static void describe(engine::Describe<CaptureScreen>& d);

private:
    int num = 1;
};

}  // namespace game
