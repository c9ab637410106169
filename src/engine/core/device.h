#pragma once
// What the game asks of the device it runs on.
#include <optional>

namespace engine::Device {

// System memory in MB, from the system; --memory-mb overrides it.
int memoryMb();
void setMemoryMbOverride(std::optional<int> mb);

}  // namespace engine::Device
