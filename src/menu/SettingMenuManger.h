#pragma once
// The settings panel: steering input, sound and graphics quality, each applied and saved at
// once. Switching quality shows a wait panel for one second of real time first.
#include <array>
#include <string>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class SettingMenuManger : public kh::Script {
public:
    kh::Ref<kh::Image> Tilt;
    kh::Ref<kh::Image> Steering;
    kh::Ref<kh::Image> buttons;
    // Element 0 not chosen, element 1 chosen.
    std::array<std::string, 2> TiltSprite;
    std::array<std::string, 2> SteeringSprite;
    std::array<std::string, 2> buttonsSprite;
    kh::Ref<kh::Toggle> toggleSound;
    kh::Ref<kh::Toggle> toggleQuality;  // may be absent
    kh::Ref<kh::GameObject> qualityDialog;
    kh::Ref<kh::GameObject> highQualityWarning;

    void OnEnable() override;
    void ChangeController(int index);
    void ToggleSound();
    void ToggleQuality();
    void changeQuality();

private:
    kh::Routine DecrementCount();
};
