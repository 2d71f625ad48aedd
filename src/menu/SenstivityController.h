#pragma once
// The camera-sensitivity slider, in the settings panel or over a driving scene's pause menu
// (whose run its button resumes). The value reaches the save file with the profile's next save.
#include "platform/Script.h"
#include "platform/Ui.h"

class PauseMenuManager;

class SenstivityController : public kh::Script {
public:
    kh::Ref<kh::Slider> slr;
    kh::Ref<PauseMenuManager> pauseMenuManager;

    // Stored values below this open the slider here.
    static constexpr float kLowest = 0.3f;

    void OnEnable() override;
    void OnValueChanged(float v);
    void HideFireTutorial();

    float value() const { return Value; }

private:
    float Value = 1;
};
