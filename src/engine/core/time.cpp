#include "engine/core/time.h"

#include <algorithm>

namespace engine::Time {
namespace {
struct State {
    double time = 0, realTime = 0, fixedTime = 0;
    float dt = 0, realDt = 0, scale = 1;
    long frame = 0;
    bool inFixed = false;
    double accumulator = 0;
};
State s;
constexpr float kFixed = 0.02f;
}  // namespace

double time() { return s.inFixed ? s.fixedTime : s.time; }
double realTime() { return s.realTime; }
float deltaTime() { return s.inFixed ? kFixed * (s.scale > 0 ? 1.f : 0.f) : s.dt; }
float realDeltaTime() { return s.realDt; }
float timeScale() { return s.scale; }
void setTimeScale(float scale) { s.scale = std::max(0.f, scale); }
float fixedDeltaTime() { return kFixed; }
double fixedTime() { return s.fixedTime; }
long frameCount() { return s.frame; }
bool inFixedStep() { return s.inFixed; }

void reset() { s = State{}; }

void beginFrame(double realDt) {
    // A long stall (debugger, window drag) must not replay seconds of physics at once.
    realDt = std::clamp(realDt, 0.0, 0.25);
    s.frame++;
    s.realDt = float(realDt);
    s.realTime += realDt;
    s.dt = float(realDt * s.scale);
    s.time += s.dt;
    s.accumulator += s.dt;
}

int fixedStepsDue() {
    int n = 0;
    // Scaled time owes whole fixed steps; a small epsilon keeps 1/60 frames from drifting.
    while (s.accumulator + 1e-9 >= kFixed && n < 10) {
        s.accumulator -= kFixed;
        n++;
    }
    if (n == 10) s.accumulator = 0;
    return n;
}

void beginFixedStep() {
    s.fixedTime += kFixed;
    s.inFixed = true;
}
void endFixedStep() { s.inFixed = false; }

}  // namespace engine::Time
