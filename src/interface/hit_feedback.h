#pragma once
// The HUD's answer to a shot, on the in-game controls: a small crosshair in the middle of the
// screen while the rifle is held with the scope down, a hit marker when one of the player's
// rounds strikes a soldier (a larger red one with a skull for a head shot), and a red edge
// when the player is hit, strongest on the side the round came from, with an arc round the
// crosshair pointing at the shooter. It reads what the player records of rounds landing
// (FirstPersonPlayer's strike and hit counters), so it needs no hook in the shooting code.
#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class AudioSource;
}
namespace engine::ui {
class Image;
class CanvasGroup;
}  // namespace engine::ui

namespace platform::fps {
class FirstPersonPlayer;
}

namespace game {

class HitFeedback : public engine::Behaviour {
public:
    enum Marker { None = 0, BodyHit = 1, HeadShot = 2 };

    engine::Ref<platform::fps::FirstPersonPlayer> player;
    engine::Ref<engine::GameObject> crosshair;
    engine::Ref<engine::ui::CanvasGroup> hitMarker;   // a round in the body
    engine::Ref<engine::ui::CanvasGroup> headMarker;  // a head shot
    engine::Ref<engine::ui::CanvasGroup> damage;      // the red edges and the arc, as one
    engine::Ref<engine::ui::Image> edgeLeft;
    engine::Ref<engine::ui::Image> edgeRight;
    engine::Ref<engine::ui::Image> edgeTop;
    engine::Ref<engine::ui::Image> edgeBottom;
    engine::Ref<engine::GameObject> damageArrow;  // turned about the centre toward the shooter
    // The confirming sounds: a dry tick for a hit, a ringing ping for a head shot ("HitTick",
    // "HeadShotPing", made at start).
    engine::Ref<engine::AudioSource> audio;
    engine::AudioClipRef hitSound;
    engine::AudioClipRef headShotSound;
    float markerTime = 0.4f;  // seconds of real time on screen
    float headMarkerTime = 0.8f;
    float damageTime = 1.2f;

    // What is on screen, for the tests and the driver.
    int marker = None;
    float damageLevel = 0.f;  // 1 when hit, fading to 0
    float damageSide = 0.f;   // where the last round came from: -1 left .. 1 right
    float damageAhead = 0.f;  // -1 behind .. 1 ahead
    bool crosshairShown = false;

    // Draws the HUD's feedback sprites once ("HudCrosshair", "HudHitMarker", "HudSkull", the
    // red edges and the arc).
    static void makeSprites();

    void awake() override;
    void start() override;
    void update() override;

    static void describe(engine::Describe<HitFeedback>& d);

private:
    bool crosshairWanted() const;
    void showStrike();
    void showHit();
    void fade(float dt);
    int strikesSeen_ = 0;
    int hitsSeen_ = 0;
    float markerAge_ = 1e9f;
    float damageAge_ = 1e9f;
    glm::vec4 edgeBase_[4]{};
};

}  // namespace game
