#pragma once
// The analytics start-up object: one copy for the whole run (it survives scene loads; a copy
// brought by a later scene load removes itself). When created it asks the service to check
// its dependencies; the answer arrives on the main thread a frame later and either marks
// analytics as initialised or writes the dependency status to the error log.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/analytics/analytics.h"

namespace platform::analytics {

class AnalyticsStartup : public engine::Behaviour {
public:
    static engine::Ref<AnalyticsStartup> instance;
    bool initialized = false;

    void awake() override;
    // Logs through the service only once initialised. The game logs through the service
    // directly; this is for tools.
    void logEvent(const std::string& event, const std::string& parameter, const std::string& value);

    static void describe(engine::Describe<AnalyticsStartup>& d);

private:
    engine::Task handleDependencies();
};

}  // namespace platform::analytics
