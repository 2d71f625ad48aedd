#pragma once
// The level clock on the HUD: counts up, or down on timed levels, and ends a timed run.
#include <string>

#include "platform/Script.h"
#include "platform/Ui.h"

class Timer : public kh::Script {
public:
    static inline kh::Ref<Timer> Instance;

    kh::Ref<kh::Text> timerLabel;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void resetTime();
    // What the clock shows now: seconds left on a timed run, else seconds so far.
    float shownTime() const { return tempTime; }

    // "mm : ss" from seconds, each part truncated toward zero ("02 : 05" for 125.7).
    static std::string ClockText(float seconds);

private:
    void Show();
    float time = 0;
    float tempTime = 0;
    // What the label shows, as last written: the text changes once a second, not every step.
    int shownMinutes_ = 0, shownSeconds_ = 0;
    std::string shownText_;
};
