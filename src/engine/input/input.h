#pragma once
// Input as behaviours read it: keys by name, mouse, touches, named buttons and axes from
// data/input.json, gamepads through SDL's game-controller layer. State is sampled once per
// frame (System::beginFrame), so "down this frame" holds for exactly one frame. Positions
// are screen pixels, origin bottom-left. The inject* calls feed the same per-frame path as
// SDL events (the automation driver and tests use them).
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Keys by name: "a".."z", "0".."9", "space", "escape", "return", "tab", "left shift",
// "left ctrl", "up", "down", "left", "right", "f1".., and "back" (Escape on a desktop).
bool getKey(std::string_view name);
bool getKeyDown(std::string_view name);
bool getKeyUp(std::string_view name);

// Named buttons and axes of data/input.json ("Fire1", "Mouse X", "Horizontal", ...).
bool getButton(std::string_view name);
bool getButtonDown(std::string_view name);
bool getButtonUp(std::string_view name);
float getAxis(std::string_view name);
float getAxisRaw(std::string_view name);
bool hasAxis(std::string_view name);

// Mouse: 0 left, 1 right, 2 middle.
bool getMouseButton(int button);
bool getMouseButtonDown(int button);
bool getMouseButtonUp(int button);
glm::vec2 mousePosition();
glm::vec2 mouseDelta();
float mouseScroll();

// Touches of this frame (the left mouse button also counts as finger 0 on a desktop,
// unless a real touch screen is in use).
int touchCount();
Touch getTouch(int index);
const std::vector<Touch>& touches();

// Injection (driver, tests), applied at the next frame's sampling.
void injectKey(std::string_view name, bool down);
void injectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
void injectMouseButton(int button, bool down, glm::vec2 position);
void injectMouseMove(glm::vec2 position);
// Holds a named axis at a value until set again (gamepad stand-in for the driver).
void setAxisOverride(std::string_view name, float value);
void clearAxisOverrides();

void reset();

}  // namespace engine::Input
