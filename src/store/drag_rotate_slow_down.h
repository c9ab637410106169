#pragma once
// Turns a model shown in a menu (the store's rifles) with the player's drag: a press becomes
// a drag only once it has moved more than 70 pixels sideways, so a tap on a button over the
// model never turns it; after the finger lifts the spin slows down to rest.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class DragRotateSlowDown : public engine::Behaviour {
public:
    enum class Axis { X = 0, Y = 1, Both = 2 };

    float rotationSpeed = 10.f;  // degrees per unit of drag speed, per frame
    float lerpSpeed = 1.f;       // rate per second at which the spin decays after release
    glm::vec3 defaultEulerAngles{0.f};
    bool EnableDefaultEulerAngles = false;
    glm::vec3 mouseSpeed{0.f};  // x: about the vertical axis, y: about the horizontal axis
    glm::vec3 avgSpeed{0.f};
    bool isDragging = false;
    glm::vec3 targetSpeedX{0.f};
    glm::vec2 firstpressPos{0.f};
    bool LimitRotation = false;
    glm::vec2 minMaxXRotation{0.f};
    float min = 0.f;
    float max = 360.f;
    float yAxis = 0.f;
    Axis axis = Axis::X;

    // One frame of the primary pointer (the mouse's left button or the first finger).
    struct Pointer {
        bool pressed = false;   // went down this frame
        bool down = false;      // is down
        bool released = false;  // went up this frame
        glm::vec2 position{0.f};
        glm::vec2 movement{0.f};  // "Mouse X", "Mouse Y": pointer movement this frame
    };
    // The pointer as the input system reports it this frame.
    static Pointer readPointer();
    // One frame of the viewer for that pointer and scaled frame time.
    void step(const Pointer& pointer, float dt);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void describe(engine::Describe<DragRotateSlowDown>& d);

private:
    void turn();
};

}  // namespace game
