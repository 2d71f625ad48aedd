/*
 * Drives the settings panel through taps on a built menu and compares what it shows with the
 * profile, the saved file, the static vehicle switches and the engine's volume and quality level.
 * Where stored values matter, a test fills the profile first and taps SettingsButton afterwards,
 * because opening is when they are read. rig.profile() is the live copy and rig.saved() what a
 * save wrote, so a difference between them tells whether a save took place. The vehicle switches,
 * the sensitivity and the time scale are static state shared by the tests, which therefore set or
 * restore them.
 */
#include <gtest/gtest.h>

#include "level/HudMenuManager.h"
#include "menu/MenuRig.h"
#include "menu/SenstivityController.h"
#include "menu/SettingMenuManger.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "support/Checked.h"
#include "support/RunRig.h"

namespace kh::test {
namespace {

using S = SubMenuNames;

// The quality names go in before Open(), so the menu is opened with the list in place. Six names
// give indices 0 to 5; the quality test expects 1 for low and 5 for high.
struct SettingsRig : MenuRig {
    SettingsRig() {
        engine.app().qualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        Open();
    }
    // Uses the enum's value as the index, so the order of subMenusList has to match SubMenuNames.
    GameObject& panel() { return *nav().subMenusList[static_cast<std::size_t>(S::SETTING_MENU)]; }
    SettingMenuManger& settings() { return Checked(panel().GetComponent<SettingMenuManger>()); }
    std::string Picture(const std::string& name) { return Get<Image>(name).sprite; }
};

TEST(Settings, OpeningShowsTheStoredControlChosenAppliesItSendsTheEventAndSaves) {
    struct Case {
        int stored;
        const char* name;
        bool tilt, wheel;
        std::vector<std::string> pictures;  // buttons, tilt, steering
    };
    const Case cases[] = {
        {1, "Tilt", true, false, {"control_buttons_off", "control_tilt_on", "control_wheel_off"}},
        {2, "Steering", false, true, {"control_buttons_off", "control_tilt_off", "control_wheel_on"}},
    };
    for (const auto& c : cases) {
        SettingsRig rig;
        rig.profile().SelectedControl = c.stored;
        rig.profile().PlayerGold = 777;  // only a save puts this in the file
        // The switches are static and may still hold the previous row's choice. After this reset,
        // the expected pair has to come from opening the panel.
        VehicleSettings::ResetToInitial();
        rig.Tap("SettingsButton");
        EXPECT_EQ((std::vector<std::string>{rig.Picture("ButtonsControl"), rig.Picture("TiltControl"),
                                            rig.Picture("SteeringControl")}),
                  c.pictures)
            << c.name;
        EXPECT_EQ(VehicleSettings::useAccelerometerForSteering, c.tilt) << c.name;
        EXPECT_EQ(VehicleSettings::useSteeringWheelForSteering, c.wheel) << c.name;
        EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"ChangeController", {{"ControllerType", c.name}}}));
        EXPECT_EQ(rig.saved().PlayerGold, 777) << c.name;
    }
}

TEST(Settings, ControllerChoicesSetTheSwitchesPicturesAndProfileAndOtherNumbersOnlySave) {
    struct Case {
        const char* button;
        int index;
        const char* name;
        bool tilt, wheel;
        std::vector<std::string> pictures;  // buttons, tilt, steering
    };
    // One rig serves the three rows, so their order matters: the tilt row has to turn the wheel
    // switch off again, and the buttons row has to turn the tilt switch off.
    const Case cases[] = {
        {"SteeringControl",
         2,
         "Steering",
         false,
         true,
         {"control_buttons_off", "control_tilt_off", "control_wheel_on"}},
        {"TiltControl", 1, "Tilt", true, false, {"control_buttons_off", "control_tilt_on", "control_wheel_off"}},
        {"ButtonsControl", 0, "Buttons", false, false, {"control_buttons_on", "control_tilt_off", "control_wheel_off"}},
    };
    SettingsRig rig;
    rig.Tap("SettingsButton");
    for (const auto& c : cases) {
        rig.Tap(c.button);
        EXPECT_EQ(VehicleSettings::useAccelerometerForSteering, c.tilt) << c.button;
        EXPECT_EQ(VehicleSettings::useSteeringWheelForSteering, c.wheel) << c.button;
        EXPECT_EQ(rig.saved().SelectedControl, c.index) << c.button;
        EXPECT_EQ((std::vector<std::string>{rig.Picture("ButtonsControl"), rig.Picture("TiltControl"),
                                            rig.Picture("SteeringControl")}),
                  c.pictures)
            << c.button;
        EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"ChangeController", {{"ControllerType", c.name}}})) << c.button;
    }
    // Back to steering before the call with 3. After the buttons row both switches are off, and a
    // call that cleared them would not show.
    rig.Tap("SteeringControl");
    const auto events = rig.events().size();
    // A marker: finding 1 in the file proves that the call with 3 saved, while the unchanged event
    // count and the stored 2 prove that it chose no controller.
    rig.profile().PlayerGold = 1;
    rig.settings().ChangeController(3);
    EXPECT_EQ(rig.events().size(), events);
    EXPECT_EQ(rig.saved().SelectedControl, 2);
    EXPECT_EQ(rig.saved().PlayerGold, 1);
    EXPECT_TRUE(VehicleSettings::useSteeringWheelForSteering);
}

TEST(Settings, TheSoundToggleShowsTheStoredStateAndAPressMutesAndSaves) {
    SettingsRig rig;
    rig.Tap("SettingsButton");
    // Relies on a new profile having its sound on. The two taps then take the volume to 0 and back
    // to 1, and the file follows after each.
    EXPECT_TRUE(rig.Get<Toggle>("SoundToggle").isOn());
    rig.Tap("SoundToggle");
    EXPECT_FALSE(rig.Get<Toggle>("SoundToggle").isOn());
    EXPECT_EQ(rig.engine.app().masterVolume, 0.0f);
    EXPECT_FALSE(rig.saved().isSoundOn);
    rig.Tap("SoundToggle");
    EXPECT_EQ(rig.engine.app().masterVolume, 1.0f);
    EXPECT_TRUE(rig.saved().isSoundOn);
}

TEST(Settings, OpeningShowsTheStoredSoundAndQuality) {
    struct Case {
        bool sound, quality;
    };
    // Sound and quality differ in both rows, so a toggle filled from the other one's field fails.
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SettingsRig rig;
        rig.profile().isSoundOn = c.sound;
        rig.profile().isHighQuality = c.quality;
        // Both toggles start opposite to the profile, so a panel that left them alone would fail.
        // Setting them without notifying keeps listeners from reacting to the change before the
        // panel opens.
        rig.settings().toggleSound->SetIsOnWithoutNotify(!c.sound);
        rig.settings().toggleQuality->SetIsOnWithoutNotify(!c.quality);
        rig.Tap("SettingsButton");
        EXPECT_EQ(rig.Get<Toggle>("SoundToggle").isOn(), c.sound);
        EXPECT_EQ(rig.Get<Toggle>("QualityToggle").isOn(), c.quality);
    }
}

// One second of real time, paused or not; then the level and the saved flag follow the toggle.
TEST(Settings, TheQualitySwitchWaitsOneSecondOfRealTimeEvenWhilePaused) {
    SettingsRig rig;
    rig.Tap("SettingsButton");
    ASSERT_FALSE(rig.Shown("QualityWait"));
    // Paused a while first: game time now lags far behind real time.
    Time::SetTimeScale(0.001f);
    // Five seconds at this scale move game time by 0.005 s. A wait started on one clock and
    // checked against the other would be off by nearly five seconds.
    rig.engine.StepFor(5.0, 0.1);
    rig.Tap("QualityToggle");
    EXPECT_TRUE(rig.Shown("QualityWait"));
    EXPECT_TRUE(rig.Shown("HighQualityWarning"));
    const auto& design = content::LoadMenuDesign().garage;
    EXPECT_EQ(rig.Text("WaitText"), design.qualityWait);
    EXPECT_EQ(rig.Text("HighQualityWarning"), design.highQualityWarning);
    // Nine steps make 0.9 s, just short of the wait, so the panel is still up and the level still
    // 1. Two more steps reach 1.1 s; a single one would land on about 1.0, where rounding in the
    // summed tenths could decide.
    for (int i = 0; i < 9; ++i) rig.engine.Step(0.1);
    EXPECT_TRUE(rig.Shown("QualityWait"));
    EXPECT_EQ(rig.engine.app().qualityLevel, 1);
    rig.engine.Step(0.1);
    rig.engine.Step(0.1);
    EXPECT_FALSE(rig.Shown("QualityWait"));
    EXPECT_EQ(rig.engine.app().qualityLevel, 5);
    EXPECT_TRUE(rig.saved().isHighQuality);
    // Back to low: no warning line.
    rig.Tap("QualityToggle");
    EXPECT_TRUE(rig.Shown("QualityWait"));
    EXPECT_FALSE(rig.Shown("HighQualityWarning"));
    rig.engine.StepFor(1.2, 0.1);
    EXPECT_EQ(rig.engine.app().qualityLevel, 1);
    EXPECT_FALSE(rig.saved().isHighQuality);
    // Put back because the scale is static and a later test could start almost at a standstill.
    Time::SetTimeScale(1);
}

// Closing the panel during the wait ends it unapplied; the panel opens again without it.
TEST(Settings, ThePanelClosedDuringTheWaitReopensWithoutTheWaitPanel) {
    SettingsRig rig;
    rig.Tap("SettingsButton");
    rig.Tap("QualityToggle");
    ASSERT_TRUE(rig.Shown("QualityWait"));
    rig.Tap("CloseButton");
    // Longer than the one-second wait, so a wait that went on behind the closed panel would have
    // raised the level by now.
    rig.engine.StepFor(1.5, 0.1);
    EXPECT_EQ(rig.engine.app().qualityLevel, 1);
    rig.Tap("SettingsButton");
    EXPECT_FALSE(rig.Shown("QualityWait"));
}

TEST(Settings, AStoredSensitivityBelowTheLowestOpensTheSliderThereAndAMoveSetsTheFactor) {
    SettingsRig rig;
    rig.profile().SensivityValue = 0.1f;
    rig.Tap("SettingsButton");
    // The stored 0.1 is raised to the slider's lowest value, 0.3, for the widget and the factor in
    // use, but the profile keeps 0.1: opening the panel does not count as a choice by the player.
    EXPECT_FLOAT_EQ(rig.Get<Slider>("SensitivitySlider").value(), 0.3f);
    EXPECT_FLOAT_EQ(HudMenuManager::sensitivity, 0.3f);
    EXPECT_FLOAT_EQ(rig.profile().SensivityValue, 0.1f);
    // SetValue, unlike SetValueWithoutNotify, reports the change, and that is what carries 1.4
    // into the factor and the profile.
    rig.Get<Slider>("SensitivitySlider").SetValue(1.4f);
    EXPECT_FLOAT_EQ(HudMenuManager::sensitivity, 1.4f);
    EXPECT_FLOAT_EQ(rig.profile().SensivityValue, 1.4f);
    EXPECT_FLOAT_EQ(rig.saved().SensivityValue, 0.1f);  // kept for the next save
}

TEST(Settings, TheSliderOverAPauseMenuResumesTheRun) {
    RunRig rig;
    SenstivityController* sens = nullptr;
    // The controller is built with just its link to the pause menu, which is enough for
    // HideFireTutorial.
    rig.engine.Build([&] {
        sens = &GameObject::Create("Sensitivity").AddComponent<SenstivityController>();
        sens->pauseMenuManager = rig.pause;
    });
    rig.spawner->PauseGame();
    // Checked first, so that the hidden menu below is known to be the work of HideFireTutorial.
    ASSERT_TRUE(rig.pause->gameObject().activeSelf());
    sens->HideFireTutorial();
    EXPECT_FALSE(rig.pause->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// Without a profile owner the panel opens without touching any widget.
TEST(Settings, WithoutAProfileOwnerNothingIsTouched) {
    Engine engine;
    SettingMenuManger* s = nullptr;
    SenstivityController* sens = nullptr;
    HudMenuManager::sensitivity = 1;
    VehicleSettings::ResetToInitial();
    engine.Build([&] {
        auto& o = GameObject::Create("Settings");
        // Inactive while it is being put together: the components' start-up hooks wait for
        // SetActive(true) below, when the fields they read are filled.
        o.SetActive(false);
        s = &o.AddComponent<SettingMenuManger>();
        s->Tilt = &GameObject::Create("Tilt", &o.transform()).AddComponent<Image>();
        // Neither "off" nor "on", so a picture set by the panel would be noticed.
        s->Tilt->sprite = "as designed";
        s->TiltSprite = {"off", "on"};
        s->toggleSound = &GameObject::Create("Sound", &o.transform()).AddComponent<Toggle>();
        s->toggleSound->SetIsOnWithoutNotify(false);
        auto& slider = GameObject::Create("Slider", &o.transform()).AddComponent<Slider>();
        // The range is widened first so that 1.7 fits in it. The value differs from the factor of
        // 1 set above, which is what the slider has to show in the end.
        slider.maxValue = 2;
        slider.SetValueWithoutNotify(1.7f);
        sens = &slider.gameObject().AddComponent<SenstivityController>();
        sens->slr = &slider;
    });
    LogCapture log;
    s->gameObject().SetActive(true);
    // The streamed part is evaluated when the check fails, so front() is reached with at least one
    // line present.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(s->Tilt->sprite, "as designed");
    EXPECT_FALSE(s->toggleSound->isOn());
    EXPECT_FALSE(VehicleSettings::useAccelerometerForSteering);
    // The slider keeps its last value (1 at first).
    EXPECT_FLOAT_EQ(sens->slr->value(), 1.0f);
    EXPECT_FLOAT_EQ(HudMenuManager::sensitivity, 1.0f);
}

}  // namespace
}  // namespace kh::test
