/*
 * Turns pointer movement into a spin that outlasts the drag. Each frame update() reads the pointer
 * and passes it to step(), which either takes the speed from the drag or lets it decay, then calls
 * turn() to apply it. mouseSpeed is the speed applied now, while avgSpeed is a smoothed copy kept
 * for a drag that ends without a release. Disabling the component clears both.
 */
#include "store/drag_rotate_slow_down.h"

#include <algorithm>
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_enums.h"
#include "platform/tween/tween.h"

namespace engine::ui {
template <>
struct EnumNames<game::DragRotateSlowDown::Axis> {
    // In the order of the enumerators' values 0, 1 and 2; keep the two in step.
    static constexpr std::array names{"X", "Y", "Both"};
};
}  // namespace engine::ui
namespace engine {
template <>
struct Codec<game::DragRotateSlowDown::Axis> : ui::NamedEnumCodec<game::DragRotateSlowDown::Axis> {};
}  // namespace engine

namespace game {

namespace {
constexpr float DragThresholdPixels = 70.f;
// Pixels of pointer movement to the units of the engine's "Mouse X" / "Mouse Y" axes, so a
// finger and the mouse turn the model alike.
constexpr float PixelsToMouseAxis = 0.1f;
// Keeps a blend factor within 0 to 1, so a long frame lands on the target instead of overshooting
// it.
float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

DragRotateSlowDown::Pointer DragRotateSlowDown::readPointer() {
    Pointer p;
    const auto& touches = engine::Input::touches();
    // Without a touch all flags stay false, which step() treats as a pointer that is not down.
    if (touches.empty()) return p;
    const engine::Input::Touch& t = touches.front();
    using Phase = engine::Input::TouchPhase;
    p.pressed = t.phase == Phase::Began;
    p.released = t.phase == Phase::Ended || t.phase == Phase::Canceled;
    // True from the first frame of a touch on, so pressed and down can hold together; released and
    // down cannot.
    p.down = !p.released;
    p.position = t.position;
    p.movement = t.deltaPosition * PixelsToMouseAxis;
    return p;
}

void DragRotateSlowDown::step(const Pointer& pointer, float dt) {
    // Must come before the distance test, or a new press would be measured from the previous press
    // position and could count as a drag at once.
    if (pointer.pressed) firstpressPos = pointer.position;
    // Only the sideways distance counts, whichever axis the model turns about.
    if (pointer.down && std::abs(pointer.position.x - firstpressPos.x) > DragThresholdPixels)
        isDragging = true;
    // Clearing the flag here sends a normal release past the lost-finger case below, so the spin
    // carries on from the last drag speed.
    if (pointer.released) isDragging = false;

    if (pointer.down && isDragging) {
        glm::vec2 m = pointer.movement;
        switch (axis) {
            case Axis::X:
                // The sign is flipped: 20 pixels to the right are 2 axis units, a speed of -2, and
                // at rotationSpeed 10 a turn of -20 degrees in that frame.
                mouseSpeed = {-m.x, 0.f, 0.f};
                break;
            case Axis::Y:
                mouseSpeed = {0.f, -m.y, 0.f};
                break;
            case Axis::Both:
                mouseSpeed = {-m.x, -m.y, 0.f};
                break;
        }
        // Closes part of the gap to the current speed: at dt 0.02 the factor is 0.1, so an average
        // of 0 moves to 0.4 when the speed is 4.
        avgSpeed += (mouseSpeed - avgSpeed) * clamp01(5.f * dt);
    } else {
        // The pointer vanished without a release (a lost finger): spin on from the smoothed
        // speed instead of the last frame's.
        if (isDragging) {
            isDragging = false;
            mouseSpeed = avgSpeed;
        }
        // Also runs while a press is still under the threshold, so touching a spinning model does
        // not stop it. At lerpSpeed 1 and dt 0.02 a speed of 5 drops to 4.9.
        mouseSpeed += (glm::vec3(0.f) - mouseSpeed) * clamp01(dt * lerpSpeed);
    }
    turn();
}

void DragRotateSlowDown::turn() {
    engine::Transform& t = transform();
    const float s = rotationSpeed;
    using engine::Space;
    switch (axis) {
        case Axis::Both:
            // The components cross over: sideways speed turns about the world's vertical axis,
            // up-and-down speed about its horizontal one. World space keeps those axes fixed
            // however the model is tilted.
            t.rotate({s * mouseSpeed.y, s * mouseSpeed.x, 0.f}, Space::World);
            return;
        case Axis::Y:
            t.rotate({s * mouseSpeed.y, 0.f, 0.f}, Space::World);
            return;
        case Axis::X:
            break;
    }
    if (!LimitRotation) {
        t.rotate({0.f, s * mouseSpeed.x, 0.f}, Space::World);
        return;
    }
    yAxis = t.localEulerAngles().y;
    // Wraps the angle into 0 up to 360 before it is compared with min and max: -30 becomes 330,
    // and 750 becomes 30.
    yAxis = std::fmod(std::fmod(yAxis, 360.f) + 360.f, 360.f);
    if (yAxis > min)
        t.rotate({0.f, s * mouseSpeed.x, 0.f}, Space::World);
    else
        t.setLocalEulerAngles({0.f, minMaxXRotation.x, 0.f});
    if (yAxis < max)
        t.rotate({0.f, s * mouseSpeed.x, 0.f}, Space::World);
    else
        t.setLocalEulerAngles({0.f, minMaxXRotation.y, 0.f});
}

void DragRotateSlowDown::onEnable() {
    if (EnableDefaultEulerAngles) platform::tween::rotateLocal(gameObject(), defaultEulerAngles, 0.3f);
}

void DragRotateSlowDown::onDisable() {
    // A model put away stops spinning; shown again it starts at rest.
    mouseSpeed = avgSpeed = glm::vec3(0.f);
    isDragging = false;
}

void DragRotateSlowDown::update() {
    step(readPointer(), engine::Time::deltaTime());
}

ENGINE_REGISTER(DragRotateSlowDown)
void DragRotateSlowDown::describe(engine::Describe<DragRotateSlowDown>& d) {
    d.field("rotationSpeed", &DragRotateSlowDown::rotationSpeed)
        .field("lerpSpeed", &DragRotateSlowDown::lerpSpeed)
        .field("defaultEulerAngles", &DragRotateSlowDown::defaultEulerAngles)
        .field("EnableDefaultEulerAngles", &DragRotateSlowDown::EnableDefaultEulerAngles)
        .field("mouseSpeed", &DragRotateSlowDown::mouseSpeed)
        .field("avgSpeed", &DragRotateSlowDown::avgSpeed)
        .field("isDragging", &DragRotateSlowDown::isDragging)
        .field("targetSpeedX", &DragRotateSlowDown::targetSpeedX)
        .field("firstpressPos", &DragRotateSlowDown::firstpressPos)
        .field("LimitRotation", &DragRotateSlowDown::LimitRotation)
        .field("minMaxXRotation", &DragRotateSlowDown::minMaxXRotation)
        .field("min", &DragRotateSlowDown::min)
        .field("max", &DragRotateSlowDown::max)
        .field("yAxis", &DragRotateSlowDown::yAxis)
        .field("axis", &DragRotateSlowDown::axis);
}

}  // namespace game
