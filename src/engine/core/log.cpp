/*
 * Every line goes through write, which under one mutex echoes it, adds it to two in-memory buffers
 * and appends it to the log file if a path is set. One buffer is emptied by takeRecent, while the
 * other keeps its lines for later searching. Each of the three stores is cut back in bulk when it
 * grows past its limit, so most writes pay nothing for trimming.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace engine::log {
namespace {
struct State {
    std::mutex mutex;
    std::string filePath;
    size_t maxBytes = 0;
    bool echo = true;
    std::vector<std::string> recent;
    std::vector<std::string> history;
};
State& state() {
    static State s;
    return s;
}

// Called with the mutex held. With maxBytes at 2 MiB, a larger file keeps about its last 1 MiB,
// starting after the next newline so that no partial line is left at the top. A file that does not
// exist yet sets ec and is left alone.
void trimFile(State& s) {
    std::error_code ec;
    auto size = std::filesystem::file_size(s.filePath, ec);
    if (ec || size <= s.maxBytes) return;
    std::ifstream in(s.filePath, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    in.close();
    auto keepFrom = all.size() - s.maxBytes / 2;
    auto nl = all.find('\n', keepFrom);
    std::ofstream out(s.filePath, std::ios::binary | std::ios::trunc);
    if (nl != std::string::npos) out << all.substr(nl + 1);
}
}  // namespace

void write(Level level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const char* tag = level == Level::Error ? "E: " : "I: ";
    if (s.echo) {
        std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
    }
    s.recent.emplace_back(text);
    if (s.recent.size() > 10000) s.recent.erase(s.recent.begin(), s.recent.begin() + 5000);
    s.history.emplace_back(text);
    if (s.history.size() > 20000) s.history.erase(s.history.begin(), s.history.begin() + 10000);
    if (!s.filePath.empty()) {
        if (FILE* f = std::fopen(s.filePath.c_str(), "ab")) {
            std::fprintf(f, "%s%.*s\n", tag, int(text.size()), text.data());
            std::fclose(f);
        }
        // Guarded by the same mutex. The size is checked once per 256 file writes, so the file can
        // run past maxBytes in between.
        static int writes = 0;
        if (++writes % 256 == 0) trimFile(s);
    }
}

void setFile(const std::string& path, size_t maxBytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.filePath = path;
    s.maxBytes = maxBytes;
    if (!path.empty()) trimFile(s);
}

void setEcho(bool on) { state().echo = on; }

std::vector<std::string> takeRecent() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    // The swap hands over the lines without copying them and leaves the buffer empty for the next
    // call.
    out.swap(s.recent);
    return out;
}

const std::vector<std::string>& history() { return state().history; }
void clearHistory() {
    std::lock_guard lock(state().mutex);
    state().history.clear();
    state().recent.clear();
}
bool contains(std::string_view fragment) {
    for (auto& l : state().history)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine::log
