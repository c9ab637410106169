/*
 * Turns a level number into text and sends it to analytics as the value of one event parameter.
 */
#include "ads/metrics_custom_callings.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "mission/level_container.h"
#include "platform/analytics/analytics.h"

namespace game {

namespace metrics {
std::string levelValue(int level) {
    return "Level" + std::to_string(level);
}

int chosenLevel() {
    // The container wins whenever it exists: with currentLevel 3 the level is 3, whatever scene is
    // loaded.
    if (LevelContainer::instance) return LevelContainer::instance->currentLevel;
    return engine::SceneManager::activeSceneIndex();
}

void logLevelProgression(const std::string& parameter, int level) {
    platform::analytics::logEvent(LevelProgression, parameter, levelValue(level));
}
}  // namespace metrics

void MetricsCustomCallings::LevelStartCall() {
    engine::log::info("Calling metrics");
    // The level is fixed at 1; chosenLevel is not consulted here.
    metrics::logLevelProgression("Started", 1);
}

ENGINE_REGISTER(MetricsCustomCallings)
void MetricsCustomCallings::describe(engine::Describe<MetricsCustomCallings>& d) {
    d.method("LevelStartCall", &MetricsCustomCallings::LevelStartCall);
}

}  // namespace game
