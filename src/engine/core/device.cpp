/*
 * Reports total system memory in MB from sysinfo, or 0 when that call fails, unless an override is
 * set.
 */
#include "engine/core/device.h"

#include <sys/sysinfo.h>

namespace engine::Device {
namespace {
std::optional<int> overrideMb;
}

int memoryMb() {
    if (overrideMb) return *overrideMb;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    return int((unsigned long long)info.totalram * info.mem_unit / (1024ULL * 1024ULL));
}

void setMemoryMbOverride(std::optional<int> mb) {
    overrideMb = mb;
}

}  // namespace engine::Device
