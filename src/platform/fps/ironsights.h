#pragma once
// Ironsights: eases the main camera's field of view to the next field of view it is given
// (the camera cut sets 65 for its wide shot and hands the player's view back afterwards),
// then leaves the view alone so the rifle's scope zoom can drive it. Only while enabled.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class Ironsights : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainCamera;  // the main camera object; found at start
    float fovSpeed = 8.f;                        // fraction per second of the remaining difference

    float nextFov() const { return nextFov_; }
    void setNextFov(float degrees);
    bool settled() const { return settled_; }

    void start() override;
    void update() override;

    static void describe(engine::Describe<Ironsights>& d);

private:
    float nextFov_ = 60.f;
    bool settled_ = true;
};

}  // namespace platform::fps
