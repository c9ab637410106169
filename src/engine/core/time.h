#pragma once
// Scaled and real time. The frame loop advances it; behaviours only read it and set the
// time scale, which is the game's shared pause state (0 frozen, 1 play, between: slow motion).

namespace engine::Time {

double time();           // scaled seconds since start
double realTime();       // real seconds since start (headless runs: frames × fixed frame time)
float deltaTime();       // scaled frame time (fixed step inside fixed update)
float realDeltaTime();   // real frame time
float timeScale();
void setTimeScale(float scale);  // clamped at 0
float fixedDeltaTime();          // 0.02 s
double fixedTime();
long frameCount();
bool inFixedStep();

// Frame loop side.
void reset();
void beginFrame(double realDt);       // advances real and scaled time
void beginFixedStep();                // advances fixed time by one step
void endFixedStep();
int fixedStepsDue();                  // fixed steps the scaled time of this frame owes
}  // namespace engine::Time
