#pragma once
// What the gun handler and the weapon holder drive on a rifle. The game's sniper rifle
// implements it (its operations carry these names); the package's HitscanRifle is the plain
// stand-in used where no scoped rifle is fitted. Found with getComponent<RifleControls>() on
// the weapon object.
namespace platform::fps {

class RifleControls {
public:
    virtual ~RifleControls() = default;
    virtual void SetActive(bool active) = 0;  // in hand or put away (shows/hides its object)
    // In hand at once, at its rest pose, without the raise (the first weapon of a scene).
    virtual void settleInHand() {}
    virtual void Shoot() = 0;
    virtual void Reload() = 0;
    virtual void Zoom() = 0;               // scope up or down
    virtual void ZoomToggle() = 0;         // step through the zoom list
    virtual void ZoomDelta(int plus) = 0;  // one zoom step in (plus > 0) or out
    // For the HUD's ammunition bar.
    virtual int roundsInClip() const = 0;
    virtual int roundsPerClip() const = 0;
};

}  // namespace platform::fps
