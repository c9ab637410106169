// The driver's `button` command: presses a virtual button as an on-screen control would.
#include "engine/automation/driver.h"
#include "platform/touch/virtual_input.h"

namespace platform::touch {
namespace {
using engine::automation::CommandError;
using engine::automation::json;

// Checks the name before it queues anything, so a bad one gives an error and changes no button.
// The action defaults to "press", which releases itself one sample later; "down" holds until an
// "up" is sent. The effect shows at the next sample, not on return.
void buttonCommand(const json& c, json&) {
    if (!c.contains("name") || !c["name"].is_string()) throw CommandError("missing text field \"name\"");
    std::string name = c["name"].get<std::string>();
    if (!VirtualInput::hasButton(name)) throw CommandError("no virtual button named \"" + name + "\"");
    std::string action = "press";
    if (c.contains("action")) {
        if (!c["action"].is_string()) throw CommandError("\"action\" must be a text");
        action = c["action"].get<std::string>();
    }
    if (action == "press")
        VirtualInput::pressButton(name);
    else if (action == "down")
        VirtualInput::holdButton(name, true);
    else if (action == "up")
        VirtualInput::holdButton(name, false);
    else
        throw CommandError("action must be \"press\", \"down\" or \"up\", not \"" + action + "\"");
}

// Its initialiser runs during static initialisation, which registers the command without a call
// from elsewhere.
[[maybe_unused]] const bool registered_ = [] {
    engine::automation::registerCommand("button", buttonCommand);
    return true;
}();
}  // namespace
}  // namespace platform::touch
