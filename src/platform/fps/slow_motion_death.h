#pragma once
// The slow-motion death: play slows to `slowScale` for `duration` seconds of real time while
// a camera rides behind a replay of the round onto the soldier, shows the hit and swings
// round as he falls. The HUD and the scope overlay are put away meanwhile (every canvas
// that was on comes back at the end). At the end the time scale
// goes back to 1 only if it still holds this effect's own slow value: a pause or result
// screen that froze play (0) meanwhile keeps it frozen.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {
class Canvas;
}

namespace platform::fps {

class SlowMotionDeath : public engine::Behaviour {
public:
    float slowScale = 0.3f;
    float duration = 1.5f;  // real seconds
    glm::vec3 impactPoint{0.f};
    glm::vec3 bulletDirection{0.f, 0.f, 1.f};
    engine::Ref<engine::GameObject> target;  // the falling soldier
    bool finished = false;

    // Starts the effect on a new scene object; nullptr while another one runs.
    static SlowMotionDeath* begin(engine::GameObject* target, glm::vec3 impactPoint, glm::vec3 direction,
                                  float slowScale, float duration);
    static bool running();

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    static void describe(engine::Describe<SlowMotionDeath>& d);

private:
    engine::Task Run();
    void restore();
    void hideInterface();
    void showInterface();
    void placeRound(float k);
    std::vector<engine::Ref<engine::ui::Canvas>> hidden_;
    engine::Ref<engine::GameObject> round_;
    bool hitShown_ = false;
    double startReal_ = 0;
    bool applied_ = false;
};

}  // namespace platform::fps
