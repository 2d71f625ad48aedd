// The settings heard at once, in the real menu scene rendered offline: the panel's chime, the
// sound toggle's click and silence, the slider's tick; and which screens chime as they open.
#include <gtest/gtest.h>

#include "menu/MenuRig.h"
#include "platform/Ui.h"
#include "support/OfflineSound.h"

namespace kh::test {
namespace {

constexpr double kFrame = 0.02;
constexpr std::size_t kFrameSamples = 960;  // one frame at 48 kHz

struct SoundMenu : MenuRig {
    OfflineSound sound;
    SoundMenu() { Open(); }
    // A press and the frame it is made in, heard; what that frame gave to hear.
    Stretch PressHeard(const std::string& name) {
        Press(name);
        const std::size_t at = sound.frames();
        sound.Step(engine, kFrame);
        return {sound, at, at + kFrameSamples};
    }
};

// Tones of content/data/sounds.json: the click's 1800 Hz, the chime's 1319 Hz, the tick's 2400 Hz.
TEST(SettingsSound, TheSoundToggleIsHeardAtOnceSoundOffIsSilenceAndTheSliderTicks) {
    SoundMenu rig;
    rig.PressHeard("SettingsButton");
    rig.sound.StepFor(rig.engine, 0.1);
    EXPECT_GT(Stretch(rig.sound, rig.sound.frames() - 4800, rig.sound.frames()).Tone(1319), 0.05)
        << "the panel's chime";
    rig.sound.StepFor(rig.engine, 1);  // the chime is over

    const Stretch off = rig.PressHeard("SoundToggle");
    EXPECT_EQ(rig.engine.app().masterVolume, 0.0f);
    rig.sound.StepFor(rig.engine, 0.5);
    EXPECT_EQ(Stretch(rig.sound, off.to, rig.sound.frames()).Peak(), 0.0f) << "silent from the next frame on";
    rig.Get<Slider>("SensitivitySlider").SetValue(0.7f);
    rig.sound.StepFor(rig.engine, 0.1);
    EXPECT_EQ(Stretch(rig.sound, off.to, rig.sound.frames()).Peak(), 0.0f) << "a tick with the sound off";

    const Stretch on = rig.PressHeard("SoundToggle");
    EXPECT_GT(on.Tone(1800), 0.05) << "the toggle's click, in the frame it was pressed";

    rig.sound.StepFor(rig.engine, 0.2);
    rig.Get<Slider>("SensitivitySlider").SetValue(0.9f);
    const std::size_t at = rig.sound.frames();
    rig.sound.Step(rig.engine, kFrame);
    EXPECT_GT(Stretch(rig.sound, at, rig.sound.frames()).Tone(2400), 0.03) << "the slider's tick";
}

// A pop-up chimes as it opens; the loading screen and the ad cover, which hide the menu, open silently.
TEST(SettingsSound, APopUpChimesAsItOpensTheLoadingScreenAndTheAdCoverDoNot) {
    struct Case {
        SubMenuNames subMenu;
        bool chimes;
    };
    for (const Case c : {Case{SubMenuNames::FREE_GOLD_POPUP, true}, Case{SubMenuNames::LOADING, false},
                         Case{SubMenuNames::VIEWING_AD, false}}) {
        SoundMenu rig;
        rig.sound.StepFor(rig.engine, 0.2);
        const std::size_t at = rig.sound.frames();
        rig.nav().showSubMenu(c.subMenu);
        rig.sound.StepFor(rig.engine, 0.1);
        const double chime = Stretch(rig.sound, at, rig.sound.frames()).Tone(1319);
        if (c.chimes)
            EXPECT_GT(chime, 0.05) << static_cast<int>(c.subMenu);
        else
            EXPECT_LT(chime, 0.005) << static_cast<int>(c.subMenu);
    }
}

}  // namespace
}  // namespace kh::test
