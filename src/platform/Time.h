#pragma once
// Frame time as scripts read it. Scaled values follow the time scale; unscaled and real
// time do not. During a physics step deltaTime() is the fixed step.
#include <cstdint>

namespace kh {

struct TimeState {
    double time = 0;               // scaled scene time
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative scales are clamped to 0
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static std::int64_t frameCount();
};

}  // namespace kh
