#pragma once
// Named virtual buttons and axes that the on-screen controls feed (and, on a desktop, keys,
// the mouse and a gamepad through data/touch.json). Every name may have several feeds at
// once: a button is held while any of them holds it, an axis takes the value of largest size.
// States are worked out once per frame, just after the engine samples its input, so "down"
// and "up" hold for exactly one frame.
#include <string>
#include <string_view>
#include <vector>

namespace platform::touch {

class TouchControl;

class VirtualInput {
public:
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);

    // Feeds, keyed by their source (a control, the desktop bindings, the driver). Changes show
    // at the next frame's sampling.
    static void setButton(std::string_view name, const void* source, bool held);
    static void setAxis(std::string_view name, const void* source, float value);
    static void releaseSource(const void* source);

    // As an on-screen control would: press = down this frame and up the next.
    static void pressButton(std::string_view name);
    static void holdButton(std::string_view name, bool held);

    // A name some control or binding feeds.
    static bool hasButton(std::string_view name);
    static bool hasAxis(std::string_view name);
    static std::vector<std::string> buttonNames();

    // Desktop bindings (data/touch.json's format). False and a located error when refused.
    static bool loadBindings(const std::string& file, std::string& error);
    static bool loadBindingsJson(const std::string& text, const std::string& file, std::string& error);
    static void setDesktopBindings(bool on);

    // The frame's sampling (the package's system calls it after the engine input).
    static void sample();
    // Drops every feed and state (tests); bindings stay.
    static void reset();

    // Controls register while enabled; they read touches during sample().
    static void addControl(TouchControl* control);
    static void removeControl(TouchControl* control);
    // A finger already taken this frame by a control on top (buttons, joystick before pads).
    static bool fingerClaimed(int fingerId);
    static void claimFinger(int fingerId);
};

}  // namespace platform::touch
