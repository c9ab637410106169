#pragma once
// The zoom-step controls: the on-screen "+" and "-" beside the fire button (and, on a
// desktop, the mouse wheel) feed the virtual buttons "Zoom In" and "Zoom Out"; this steps
// the zoom of the rifle in hand by one for each press. The operations can be bound to
// widgets as well. Nothing is stepped while the player cannot act or a weapon switch runs.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {
class GunHandler;
class RifleControls;
}  // namespace platform::fps

namespace game {

class ZoomStepButtons : public engine::Behaviour {
public:
    engine::Ref<platform::fps::GunHandler> gunHandler;  // found on the player when not set

    void ZoomIn();
    void ZoomOut();

    void start() override;
    void update() override;

    static void describe(engine::Describe<ZoomStepButtons>& d);

private:
    platform::fps::RifleControls* rifleInHand() const;
};

}  // namespace game
