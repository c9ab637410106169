#pragma once
// The engine's log: two levels, information and error. Lines go to standard error, to
// longshot.log in the data folder (bounded in size) and to a buffer the automation driver
// reads back.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Error };

void write(Level level, std::string_view text);

template <class... Args>
std::string concat(Args&&... args) {
    std::ostringstream out;
    (out << ... << std::forward<Args>(args));
    return out.str();
}

template <class... Args>
void info(Args&&... args) {
    write(Level::Info, concat(std::forward<Args>(args)...));
}
template <class... Args>
void error(Args&&... args) {
    write(Level::Error, concat(std::forward<Args>(args)...));
}

// Sends lines to this file too (appending); the file is cut back to its newest half once it
// grows past maxBytes. An empty path stops file logging.
void setFile(const std::string& path, size_t maxBytes = 2 * 1024 * 1024);
// Standard error echo; tests turn it off to keep their output readable.
void setEcho(bool on);
// Lines written since the last call ("I: ..." / "E: ..." prefixes dropped).
std::vector<std::string> takeRecent();
// Every line kept since start or the last clear, for tests that look for a message.
const std::vector<std::string>& history();
void clearHistory();
bool contains(std::string_view fragment);

}  // namespace engine::log
