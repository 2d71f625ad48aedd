/*
 * Shows the stored settings when the panel opens and writes the player's changes back to the
 * profile. Steering and sound take effect within the call. A quality change goes through
 * ToggleQuality, the DecrementCount coroutine and then changeQuality, which applies and saves it.
 * Most widgets are tested for null before use.
 */
#include "menu/SettingMenuManger.h"

#include "analytics/AnalyticsScript.h"
#include "menu/SteeringChoice.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Time.h"
#include "state/PlayerDataController.h"

namespace {

void Picture(const kh::Ref<kh::Image>& image, const std::array<std::string, 2>& sprites, bool chosen) {
    if (image) image->sprite = sprites[chosen ? 1 : 0];
}

void SetActive(const kh::Ref<kh::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

bool IsOn(const kh::Ref<kh::Toggle>& t) { return t && t->isOn(); }

}  // namespace

void SettingMenuManger::OnEnable() {
    if (!PlayerDataController::Instance) return;
    const auto& p = PlayerDataController::Instance->playerData;
    // Goes through the full change path, so opening the panel also applies the steering, saves and
    // sends the event.
    ChangeController(p.SelectedControl);
    // The widgets show the stored state; setting them is not a change by the player.
    if (toggleSound) toggleSound->SetIsOnWithoutNotify(p.isSoundOn);
    if (toggleQuality) {
        toggleQuality->SetIsOnWithoutNotify(p.isHighQuality);
        // Hides a wait panel that may still be active from an earlier opening.
        SetActive(qualityDialog, false);
    }
}

void SettingMenuManger::ChangeController(int index) {
    auto& owner = *PlayerDataController::Instance;
    // An unknown index returns null: the stored choice and the pictures stay, though the profile
    // is still saved.
    if (const char* name = ApplySteeringChoice(index)) {
        owner.playerData.SelectedControl = index;
        Picture(buttons, buttonsSprite, index == 0);
        Picture(Tilt, TiltSprite, index == 1);
        Picture(Steering, SteeringSprite, index == 2);
        if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("ChangeController", {{"ControllerType", name}});
    }
    owner.Save();
}

void SettingMenuManger::ToggleSound() {
    const bool on = IsOn(toggleSound);
    kh::AudioListener::SetVolume(on ? 1.0f : 0.0f);
    PlayerDataController::Instance->playerData.isSoundOn = on;
    PlayerDataController::Instance->Save();
}

void SettingMenuManger::ToggleQuality() {
    SetActive(qualityDialog, true);
    // The warning shows when the toggle now stands on high, and is hidden when it stands on low.
    SetActive(highQualityWarning, IsOn(toggleQuality));
    StartCoroutine(DecrementCount());
}

kh::Routine SettingMenuManger::DecrementCount() {
    // Real time keeps the wait at about one second even if game time is slowed or stopped.
    const double until = kh::Time::realtimeSinceStartup() + 1;
    while (kh::Time::realtimeSinceStartup() <= until) co_await kh::NextFrame{};
    changeQuality();
}

void SettingMenuManger::changeQuality() {
    // Read after the wait, so the toggle's latest position counts: switched off and then on again
    // within the second, it gives level 5.
    const bool on = IsOn(toggleQuality);
    kh::QualitySettings::SetQualityLevel(on ? 5 : 1);
    SetActive(qualityDialog, false);
    PlayerDataController::Instance->playerData.isHighQuality = on;
    PlayerDataController::Instance->Save();
}
