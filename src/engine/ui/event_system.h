#pragma once
// Pointers (the mouse and every finger) on the widgets. A press goes to the topmost graphic
// under it that takes presses (later siblings over earlier ones, higher canvas sort orders
// over lower; hidden objects, disabled graphics, raycastTarget off, zero alpha or scale and
// canvas groups that do not block are passed through) and from there up to the first
// button, slider or toggle above it. A press and a release on the same one is a click.
// A press that lands on a widget marks its pointer as over the UI until the frame after its
// release, so the game's look and fire controls can ignore it.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace engine::ui {
class Selectable;
}

namespace engine::ui::EventSystem {

// The object of the topmost graphic taking a press at this screen point; nullptr: none.
GameObject* raycast(glm::vec2 screen);
// The selectable a press on `hit` reaches (the first one at or above it); nullptr: none.
Selectable* handlerFor(GameObject* hit);
// A press here would land on a widget.
bool isOverUi(glm::vec2 screen);

// The press of this pointer (finger id; the mouse is finger 0) landed on a widget.
bool pointerOverUi(int pointerId);
bool anyPointerOverUi();

// The pointer path, in screen pixels (the frame feeds it from the input system; the driver's
// tap calls it directly).
void pointerDown(int pointerId, glm::vec2 screen);
void pointerMove(int pointerId, glm::vec2 screen);
void pointerUp(int pointerId, glm::vec2 screen, bool canceled = false);
bool pointerIsDown(int pointerId);

// One frame: this frame's touches and the mouse from the input system.
void process();
// Forgets every pointer.
void reset();

}  // namespace engine::ui::EventSystem
