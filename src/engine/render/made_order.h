#pragma once
// A number handed out in the order things are made, a copy getting a new one. The renderer
// sorts its draws by these rather than by where shaders and materials happen to lie in
// memory, so one build draws its surfaces in the same order, and where two surfaces lie in
// one plane the same one wins, on every run.
#include <atomic>
#include <cstdint>

namespace engine {

class MadeOrder {
public:
    MadeOrder() : value_(next()) {}
    MadeOrder(const MadeOrder&) : value_(next()) {}
    MadeOrder& operator=(const MadeOrder&) { return *this; }  // keeps its own
    uint64_t value() const { return value_; }

private:
    static uint64_t next() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
    uint64_t value_;
};

}  // namespace engine
