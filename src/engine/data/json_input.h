#pragma once
// JSON that comes from outside the program: data files a designer (or a damaged disk) gave
// us and the automation driver's command lines. Parsing it never throws, refuses nesting the
// rest of the engine could not walk without running out of stack, and every text it gives
// back is valid UTF-8 and short enough to read in a log line.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper values are refused before they are built: copying, comparing and dumping a value
// recurse once per level.
constexpr int kMaxJsonDepth = 200;

// The parsed value, or nullopt with `error` saying what is wrong and where ("parse error at
// line 1, column 9: ...", "nested deeper than 200 levels at byte 812", "a NUL byte at byte 4").
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error);

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// At most `max` bytes of `text` (cut on a character boundary, "..." appended when cut),
// valid UTF-8.
std::string shortText(std::string_view text, size_t max = 60);
// A value as an error message shows it: short, valid UTF-8.
std::string shownValue(const nlohmann::json& value);

}  // namespace engine
