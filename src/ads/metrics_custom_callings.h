#pragma once
// The level-progression reports. Every report is the event "LevelProgression" with one
// parameter ("Started", "Next", "Completed", "Failed", "Restart") whose value names the
// level: "Level" + its number ("Level3").
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

namespace metrics {
inline constexpr const char* LevelProgression = "LevelProgression";
// "Level" + number, no leading zeros.
std::string levelValue(int level);
// The level the menu chose last (the level container's), or, for a mission started without
// the menu, the loaded scene's build index.
int chosenLevel();
void logLevelProgression(const std::string& parameter, int level);
}  // namespace metrics

// A report for a button or scene event: "Started" with "Level1".
class MetricsCustomCallings : public engine::Behaviour {
public:
    void LevelStartCall();
    static void describe(engine::Describe<MetricsCustomCallings>& d);
};

}  // namespace game
