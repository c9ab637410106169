#pragma once
// Tells the player, once a run and on screen, that progress will not be saved: the saved data
// cannot be written (a read-only folder, a full disk, a store that refuses writes). The
// game goes on; the log says what failed. Made by a start-up hook on an object that survives
// scene loads, so every scene has it.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class SaveNotice : public engine::Behaviour {
public:
    static constexpr const char* kText = "Progress will not be saved: the game cannot write its saved data.";
    // Seconds of real time the notice stays up (it shows over frozen screens too).
    float showFor = 8.f;

    void update() override;
    bool shown() const { return shown_; }

    static void describe(engine::Describe<SaveNotice>& d);

private:
    void show();
    bool shown_ = false;
    double hideAt_ = 0;
    engine::Ref<engine::GameObject> panel_;
};

}  // namespace game
