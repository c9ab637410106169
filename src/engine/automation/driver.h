#pragma once
// The automation driver: one JSON command per line on standard input, one JSON reply per
// line on standard output. Subsystems add their commands here (the widgets add "text" and
// "tap", input adds "key" and "touch", the first-person package adds "aim", ...).
// A command names itself in "cmd": {"cmd": "step", "frames": 10}. A reply carries "ok" and,
// when the command had an "id", the same "id".
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {
class GameObject;
}

namespace engine::automation {

using json = nlohmann::json;

// Thrown by a handler to answer {"ok": false, "error": message}.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A handler fills `reply` with its fields; "ok": true is added by the driver.
using Handler = std::function<void(const json& command, json& reply)>;
void registerCommand(const std::string& name, Handler handler);
bool hasCommand(const std::string& name);

// Runs one command line and returns the reply line (no trailing newline). Never throws.
std::string handleLine(const std::string& line);
// Runs one parsed command.
json handle(const json& command);

// Runs the driver loop on standard input until "quit" or end of input. Replies go to the
// original standard output; anything else the process prints there goes to standard error.
int run();

// Helpers for handlers: each throws CommandError naming the field and what is wrong.
const json& requireField(const json& command, const char* name);
std::string stringField(const json& command, const char* name);
long long intField(const json& command, const char* name);
double numberField(const json& command, const char* name);
bool boolField(const json& command, const char* name);
// The object at command["path"] in the loaded scenes (inactive ones too).
GameObject& objectAt(const json& command);

}  // namespace engine::automation
