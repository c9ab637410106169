/*
 * Checks the analytics service once when the surviving copy wakes and records the answer a frame
 * later in `initialized`, which gates logEvent(). A duplicate leaves awake() before starting the
 * check.
 */
#include "platform/analytics/analytics_startup.h"

#include "engine/core/log.h"

namespace platform::analytics {

engine::Ref<AnalyticsStartup> AnalyticsStartup::instance;

void AnalyticsStartup::awake() {
    if (!engine::keepSingleCopy(instance, this)) return;
    startSequence("CheckDependencies", handleDependencies());
}

engine::Task AnalyticsStartup::handleDependencies() {
    // Taken before the wait, so a change to the folder during that frame is not noticed.
    DependencyStatus status = checkDependencies();
    co_await engine::next_frame();
    if (status == DependencyStatus::Available) {
        initialized = true;
        engine::log::info("Analytics: initialised");
    } else {
        engine::log::error("Could not resolve all analytics dependencies: ", statusText(status));
    }
}

void AnalyticsStartup::logEvent(const std::string& event, const std::string& parameter,
                                const std::string& value) {
    // Events sent before the answer, or after a failed check, are dropped and not even kept in
    // memory.
    if (!initialized) return;
    platform::analytics::logEvent(event, parameter, value);
}

ENGINE_REGISTER(AnalyticsStartup)
void AnalyticsStartup::describe(engine::Describe<AnalyticsStartup>& d) {
    d.field("initialized", &AnalyticsStartup::initialized);
}

}  // namespace platform::analytics
