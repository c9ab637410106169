#pragma once
// The command line of the game.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace engine {

enum class ParseOutcome { Run, Help, Version, Error };

// Fills `out` from the arguments (without the program name). On Error, `error` says which
// option was wrong and why.
// An option a package adds to the command line (from a static initialiser, before the
// command line is read): `--name VALUE`, checked by `check`, which explains a refusal in
// `why`. Its value lands in Options::extra under `name`.
struct ExtraOption {
    std::string name;   // without the dashes
    std::string value;  // how --help names the value
    std::string help;
    std::function<bool(const std::string& value, std::string& why)> check;
};
void addOption(ExtraOption option);

ParseOutcome parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usageText();

}  // namespace engine
