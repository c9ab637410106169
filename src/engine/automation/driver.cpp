#include "engine/automation/driver.h"

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>

#include "engine/app/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/codec.h"
#include "engine/data/json_input.h"

namespace engine::automation {

void registerBuiltinCommands();

namespace {
std::map<std::string, Handler, std::less<>>& table() {
    static std::map<std::string, Handler, std::less<>> t;
    return t;
}
void ensureBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    registerBuiltinCommands();
}

// Commands of the contract whose modules register them; until then they say so.
constexpr const char* kModuleCommands[] = {"text", "tap",       "key", "touch", "axis", "button",
                                           "aim",  "analytics", "ads", "ad",    "app",  "screenshot"};

const char* typeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}
}  // namespace

void registerCommand(const std::string& name, Handler handler) {
    ensureBuiltins();
    table()[name] = std::move(handler);
}

bool hasCommand(const std::string& name) {
    ensureBuiltins();
    return table().count(name) > 0;
}

const json& requireField(const json& command, const char* name) {
    auto it = command.find(name);
    if (it == command.end()) throw CommandError(std::string("missing field \"") + name + "\"");
    return *it;
}

std::string stringField(const json& command, const char* name) {
    const json& v = requireField(command, name);
    if (!v.is_string())
        throw CommandError(std::string("field \"") + name + "\" must be a text, got " + typeName(v));
    return v.get<std::string>();
}

long long intField(const json& command, const char* name) {
    const json& v = requireField(command, name);
    // Whole numbers only, and only those a 64-bit integer holds exactly: nothing wraps round.
    long long n = 0;
    bool exact = !v.is_number_float() || std::fabs(v.get<double>()) < 9e15;
    if (exact && wholeNumber(v, n)) return n;
    throw CommandError(std::string("field \"") + name + "\" must be a whole number, got " + shownValue(v));
}

double numberField(const json& command, const char* name) {
    const json& v = requireField(command, name);
    if (!v.is_number())
        throw CommandError(std::string("field \"") + name + "\" must be a number, got " + typeName(v));
    return v.get<double>();
}

bool boolField(const json& command, const char* name) {
    const json& v = requireField(command, name);
    if (!v.is_boolean())
        throw CommandError(std::string("field \"") + name + "\" must be true or false, got " + shownValue(v));
    return v.get<bool>();
}

GameObject& objectAt(const json& command) {
    std::string path = stringField(command, "path");
    GameObject* go = GameObject::findPath(path, true);
    if (!go || go->destroyed()) throw CommandError("no object at path " + path);
    return *go;
}

json handle(const json& command) {
    ensureBuiltins();
    json reply = json::object();
    auto fail = [&](const std::string& message) {
        // A sentence, not an echo: paths and names from the line are cut to a readable length.
        json r = {{"ok", false}, {"error", shortText(message, 400)}};
        if (command.is_object() && command.contains("id")) r["id"] = command["id"];
        return r;
    };
    if (!command.is_object())
        return fail(std::string("a command must be a JSON object, got ") + typeName(command));
    std::string name;
    try {
        name = stringField(command, "cmd");
    } catch (const CommandError& e) {
        return fail(e.what());
    }
    auto it = table().find(name);
    if (it == table().end()) {
        for (const char* m : kModuleCommands)
            if (name == m) return fail(name + " is not available");
        return fail("unknown command \"" + shortText(name) + "\"");
    }
    try {
        it->second(command, reply);
    } catch (const CommandError& e) {
        return fail(e.what());
    } catch (const DataError& e) {
        return fail(e.where.empty() ? e.reason : e.where + ": " + e.reason);
    } catch (const std::exception& e) {
        return fail(name + " failed: " + shortText(e.what(), 200));
    }
    json out = {{"ok", true}};
    if (command.contains("id")) out["id"] = command["id"];
    for (auto& [k, v] : reply.items())
        if (k != "ok") out[k] = v;
    return out;
}

namespace {
// Every reply is one line of valid JSON, whatever bytes a command or a handler produced.
std::string replyText(const nlohmann::ordered_json& out) {
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}
std::string errorReply(const std::string& message) {
    nlohmann::ordered_json out;
    out["ok"] = false;
    out["error"] = message;
    return replyText(out);
}
}  // namespace

std::string handleLine(const std::string& line) {
    try {
        // The parser's message says where the line went wrong ("at line 1, column 9"); lines
        // nested too deeply or holding a NUL byte are refused before they are built.
        std::string why;
        auto command = parseJsonText(line, why);
        if (!command) return errorReply("malformed command line: " + why);
        // "ok" (and "id") lead the reply so a reader sees the outcome first.
        json reply = handle(*command);
        nlohmann::ordered_json out;
        out["ok"] = reply["ok"];
        if (reply.contains("id")) out["id"] = reply["id"];
        for (auto& [k, v] : reply.items())
            if (k != "ok" && k != "id") out[k] = v;
        return replyText(out);
    } catch (const std::exception& e) {
        return errorReply(std::string("the command failed: ") + shortText(e.what(), 200));
    } catch (...) {
        return errorReply("the command failed");
    }
}

int run() {
    // Keep standard output for replies only: anything else printed goes to standard error.
    std::fflush(stdout);
    int replyFd = dup(STDOUT_FILENO);
    FILE* replies = replyFd >= 0 ? fdopen(replyFd, "w") : nullptr;
    if (!replies) {
        log::error("automation: cannot open the reply stream");
        return 1;
    }
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // A closed reply pipe is reported by the write, not by a signal that kills the game.
    std::signal(SIGPIPE, SIG_IGN);
    log::info("automation: reading commands");
    std::string line;
    while (!quitRequested() && std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::string reply = handleLine(line);
        reply.push_back('\n');
        if (std::fputs(reply.c_str(), replies) == EOF || std::fflush(replies) != 0) {
            // Whoever drove the game has gone away: end the run as after "quit".
            log::error("automation: the reply stream is closed; ending the run");
            break;
        }
    }
    std::fclose(replies);
    return quitRequested() ? quitStatus() : 0;
}

}  // namespace engine::automation
