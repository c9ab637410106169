// Must not compile: a capturing lambda written inside co_await, which GCC 12 miscompiles
// (the wait gets a copy moved from the wrong frame slot and the real capture is destroyed
// as well, so a captured Ref frees its target's control block under its last holder).
// tests/CMakeLists checks that the compiler refuses it with wait_until's message.
#include <memory>

#include "engine/core/task.h"

engine::Task waitsOnATemporary(std::shared_ptr<int> held) {
    co_await engine::wait_until([held] { return *held > 0; });
}
