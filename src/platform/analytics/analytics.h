#pragma once
// The analytics service: events with one text parameter, appended as JSON lines to
// `analytics.jsonl` in the data folder. Each line is
//   {"time": "2026-12-22T10:00:00", "event": "LevelProgression", "parameter": "Completed", "value": "Level1"}
// and is on the disk when logEvent returns (written with O_APPEND and synced), so a game
// closed on the result screen keeps its report. Everything runs on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace platform::analytics {

struct Event {
    std::string event;
    std::string parameter;
    std::string value;
    bool operator==(const Event&) const = default;
};

// Where the events go: <dir>/analytics.jsonl. The app's data folder by default; tests and
// tools point it elsewhere. An empty folder keeps events in memory only.
void setDataDir(const std::string& dir);
std::string filePath();

// Appends one event. False (with an error line in the log) when the line could not be made
// durable; the event is still listed by eventsSinceStart().
bool logEvent(const std::string& event, const std::string& parameter, const std::string& value);

// Every event logged in this run, in order (the automation driver's `analytics`).
const std::vector<Event>& eventsSinceStart();
void clearEvents();

// The start-up check the game asks for before it relies on the service: whether the data
// folder can take the file. The answer comes back on the main thread, one frame later, as
// the SDKs of phones do it.
enum class DependencyStatus { Available, UnavailableMissing, UnavailablePermission };
std::string statusText(DependencyStatus s);
DependencyStatus checkDependencies();

}  // namespace platform::analytics
