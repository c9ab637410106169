/*
 * Keeps every event in memory and, when there is a data folder, also appends it to a file as one
 * synced JSON line. The folder is looked up again on each call, so setDataDir() takes effect from
 * the next event. checkDependencies() only reports on the folder: logEvent() does not consult it
 * and handles its own failures. The shared state has no lock.
 */
#include "platform/analytics/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/automation/driver.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace platform::analytics {
namespace {

struct State {
    // Tells a folder set to empty, which means memory only, from one never set, which falls back
    // to the app's option.
    bool dirSet = false;
    std::string dir;
    std::vector<Event> events;
};

State& state() {
    static State s;
    return s;
}

std::string currentDir() {
    State& s = state();
    if (s.dirSet) return s.dir;
    return engine::options().dataDir;
}

// write() may take only part of the data or be interrupted by a signal. If it takes 60 of 100
// bytes, the next pass sends the remaining 40. On failure errno is left for the caller's message.
bool writeAll(int fd, const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

void setDataDir(const std::string& dir) {
    state().dirSet = true;
    state().dir = dir;
}

std::string filePath() {
    std::string dir = currentDir();
    if (dir.empty()) return {};
    return dir + "/analytics.jsonl";
}

bool logEvent(const std::string& event, const std::string& parameter, const std::string& value) {
    state().events.push_back({event, parameter, value});
    std::string path = filePath();
    if (path.empty()) return true;  // no data folder in this run: kept in memory
    nlohmann::json j{
        {"time", engine::Clock::now().text()}, {"event", event}, {"parameter", parameter}, {"value", value}};
    // dump() escapes control characters and quotes, so a value can never break a line apart.
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // O_CREAT makes the file but not its folder, so a missing folder ends in the error below.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::log::error("Analytics: cannot open ", path, ": ", std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, line) && ::fsync(fd) == 0;
    if (!ok) engine::log::error("Analytics: cannot write ", path, ": ", std::strerror(errno));
    // The file is closed whatever happened before, but a close error is logged only if the write
    // succeeded, so one event gives at most one error line.
    if (::close(fd) != 0 && ok) {
        engine::log::error("Analytics: cannot close ", path, ": ", std::strerror(errno));
        ok = false;
    }
    return ok;
}

const std::vector<Event>& eventsSinceStart() {
    return state().events;
}
void clearEvents() {
    state().events.clear();
}

std::string statusText(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
    }
    return "Unknown";
}

DependencyStatus checkDependencies() {
    std::string dir = currentDir();
    if (dir.empty()) return DependencyStatus::Available;  // memory only: nothing to check
    struct stat st {};
    // Existence is tested first, so the permission status is given only for a folder that is
    // really there.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DependencyStatus::UnavailableMissing;
    if (::access(dir.c_str(), W_OK) != 0) return DependencyStatus::UnavailablePermission;
    return DependencyStatus::Available;
}

namespace {
// Registers during static initialisation. The command replies with one array per event, such as
// ["LevelProgression", "Completed", "Level1"].
[[maybe_unused]] const bool registered_ = [] {
    engine::automation::registerCommand("analytics", [](const nlohmann::json&, nlohmann::json& reply) {
        nlohmann::json events = nlohmann::json::array();
        for (const Event& e : eventsSinceStart()) events.push_back({e.event, e.parameter, e.value});
        reply["events"] = events;
    });
    return true;
}();
}  // namespace

}  // namespace platform::analytics
