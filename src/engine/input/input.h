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
void injectMouseWheel(float notches);
// Gamepad stand-in: a virtual pad whose buttons ("a", "b", "dpup", "leftshoulder", ...) and
// axes ("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"; -1..1, triggers
// 0..1) feed the same mapping as a real controller.
void injectGamepadButton(std::string_view button, bool down);
void injectGamepadAxis(std::string_view axis, float value);
// Holds a named axis at a value until set again (gamepad stand-in for the driver).
void setAxisOverride(std::string_view name, float value);
void clearAxisOverrides();

// Canonical key name ("Escape" -> "escape", "back" -> "escape"); "" when it names no key.
std::string keyName(std::string_view name);
// Is this a gamepad button or axis name the mapping knows?
bool isGamepadButton(std::string_view name);
bool isGamepadAxis(std::string_view name);
// Any binding text of data/input.json: a key name, "mouse 0".."mouse 2" or "gamepad a".
bool bindingHeld(std::string_view binding);
bool bindingDown(std::string_view binding);
bool bindingUp(std::string_view binding);
// Hides the cursor and keeps it in the window; the mouse delta goes on (desktop look).
void setCursorLocked(bool locked);
bool cursorLocked();
// Number of game controllers connected (real ones, not the injected stand-in).
int gamepadCount();

// Named buttons and axes: replaces the table (data/input.json's format). Returns false and
// fills `error` (file, JSON path, reason) when the table is refused; the old one then stays.
bool loadSettings(const std::string& file, std::string& error);
bool loadSettingsJson(const std::string& text, const std::string& file, std::string& error);
std::vector<std::string> axisNames();

// Takes one frame's sample now (the input system does this at the start of every frame).
void sample();
// Forgets every key, touch, pad and override (tests; the binding table stays).
void reset();

}  // namespace engine::Input
