#pragma once
// The command line of the game.
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace engine {

enum class ParseOutcome { Run, Help, Version, Error };

// Fills `out` from the arguments (without the program name). On Error, `error` says which
// option was wrong and why.
ParseOutcome parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usageText();

}  // namespace engine
