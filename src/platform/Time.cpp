/*
 * Answers time queries from the current engine's TimeState, so an engine must be current for each
 * call. The inFixedStep flag switches deltaTime() and time() to their physics values.
 */
#include "platform/Time.h"

#include "platform/Engine.h"

namespace kh {

namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace

// With the default step this gives 0.02 during a physics step, however long the frame took.
float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::realtimeSinceStartup() { return T().realtimeSinceStartup; }
std::int64_t Time::frameCount() { return T().frameCount; }

}  // namespace kh
