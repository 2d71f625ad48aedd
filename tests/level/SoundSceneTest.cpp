// What is heard in a real driving scene, rendered offline from the content's own sounds: a coin
// taken, the engine note against the speed, the pause menu's volume.
#include <gtest/gtest.h>

#include "level/CoinCollector.h"
#include "level/CrateController.h"
#include "platform/Audio.h"
#include "platform/vehicle/VehicleSounds.h"
#include "results/PauseMenuManager.h"
#include "support/OfflineSound.h"
#include "support/SceneRig.h"

namespace kh::test {
namespace {

constexpr double kFrame = 0.02;

// Holds the truck near `kmh` on the gas and the brake.
void Drive(SceneRig& rig, float kmh) {
    auto& buttons = *MobileDrivingButtons::instance;
    const float speed = rig.truckController().speedKmh();
    buttons.gas = speed < kmh ? 1.0f : 0.0f;
    buttons.brake = speed > kmh + 5 ? 1.0f : 0.0f;
}

// The coin's notes: 988 Hz for 0.08 s, then 1319 Hz (content/data/sounds.json).
TEST(SceneSound, ACoinTakenIsHeardFromThatFrameLouderNearTheListenerThanFar) {
    double heard[2] = {0, 0};
    for (const bool far : {false, true}) {
        SceneRig rig;
        auto l = StraightLevel(1);
        l.coins = {{100, 1, 40}};  // halfway between two checkpoints, clear of their chime
        rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
        OfflineSound sound;
        if (far) {
            // The camera's ear is switched off for one 70 m off to the side of the coin.
            GameObject::FindWithTag("MainCamera")->GetComponent<AudioListener>()->SetEnabled(false);
            rig.engine.Build([] {
                auto& ear = GameObject::Create("FarEar");
                ear.transform().SetPosition({170, 1, 40});
                ear.AddComponent<AudioListener>();
            });
        }
        rig.PressStart();
        GameObject& coin = GameObject::FindObjectOfType<CoinCollector>()->gameObject();
        std::size_t takenAt = 0;
        for (int i = 0; i < 1500 && !takenAt; ++i) {
            Drive(rig, 25);
            rig.engine.Step(kFrame);
            const std::size_t at = sound.frames();
            sound.Heard(kFrame);
            if (!coin.activeSelf()) takenAt = at;
        }
        ASSERT_NE(takenAt, 0u) << "the truck never took the coin";
        sound.StepFor(rig.engine, 0.5);
        const std::size_t frame = static_cast<std::size_t>(kFrame * OfflineSound::kRate);
        const double before = Stretch(sound, takenAt - 10 * frame, takenAt).Tone(1319);
        const double thatFrame = Stretch(sound, takenAt, takenAt + frame).Tone(988);
        const double after = Stretch(sound, takenAt + 5 * frame, takenAt + 15 * frame).Tone(1319);
        EXPECT_GT(thatFrame, 20 * Stretch(sound, takenAt - 10 * frame, takenAt).Tone(988)) << "far " << far;
        EXPECT_GT(after, 20 * before) << "far " << far;
        heard[far] = after;
    }
    EXPECT_GT(heard[0], 3 * heard[1]) << "near the camera's ear, not 70 m off";
}

TEST(SceneSound, TheEngineNoteRisesWithTheTrucksSpeed) {
    SceneRig rig;
    rig.LoadLevels({StraightLevel(1, 8)}, GAME_MODES::LEVEL, 1);
    OfflineSound sound;
    rig.PressStart();
    auto& notes = SceneRig::Require(rig.truck().GetComponent<VehicleSounds>());
    struct Heard {
        float kmh;
        double pitch;    // the note's repeat rate in the rendered sound
        float setPitch;  // what the truck's sounds set
    };
    std::vector<Heard> heard;
    for (const float kmh : {8.0f, 25.0f, 50.0f}) {
        for (int i = 0; i < 1500 && rig.truckController().speedKmh() < kmh - 2; ++i) {
            Drive(rig, kmh);
            sound.Step(rig.engine, kFrame);
        }
        for (int i = 0; i < 50; ++i) {  // a second at that speed
            Drive(rig, kmh);
            sound.Step(rig.engine, kFrame);
        }
        const Stretch last(sound, sound.frames() - OfflineSound::kRate / 4, sound.frames());
        heard.push_back(Heard{rig.truckController().speedKmh(), last.Pitch(25, 160), notes.enginePitch()});
    }
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The engine clip's note is 55 Hz at pitch 1.
        EXPECT_NEAR(heard[i].pitch, 55 * heard[i].setPitch, 0.08 * 55 * heard[i].setPitch)
            << "at " << heard[i].kmh << " km/h";
        if (i > 0) {
            EXPECT_GT(heard[i].pitch, 1.15 * heard[i - 1].pitch)
                << heard[i - 1].kmh << " to " << heard[i].kmh << " km/h";
        }
    }
}

// The wheels rumble off the road and on a winter level's snowy road, not on a summer road.
TEST(SceneSound, TheWheelsRumbleOffTheRoadAndOnSnowButNotOnTheRoad) {
    struct Case {
        const char* where;
        float heading;  // 90: straight off the road, across it
        LVL_ENV env;
        float least, most;
    } cases[] = {{"summer road", 0, LVL_ENV::SUMMER_04, 0, 0},
                 {"off the road", 90, LVL_ENV::SUMMER_04, 0.3f, 1},
                 {"winter road", 0, LVL_ENV::WINTER_04, 0.15f, 0.5f}};
    for (const auto& c : cases) {
        SceneRig rig;
        auto l = StraightLevel(1);
        l.start.heading = c.heading;
        l.lvlEnv = c.env;
        rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
        OfflineSound sound;
        rig.PressStart();
        for (int i = 0; i < 200; ++i) {
            Drive(rig, 30);
            sound.Step(rig.engine, kFrame);
        }
        auto& sounds = SceneRig::Require(rig.truck().GetComponent<VehicleSounds>());
        EXPECT_GE(sounds.rumble->volume, c.least) << c.where;
        EXPECT_LE(sounds.rumble->volume, c.most) << c.where;
        EXPECT_TRUE(sounds.rumble->isPlaying()) << c.where;
    }
}

// A piece of cargo dropped onto the bed knocks (its 180 Hz note), one dropped beside the truck
// onto the ground thuds (its 85 Hz note), one dropped into water splashes (a hiss: at 3 kHz a third
// as strong as at 170 Hz, where a strike has under 2%). The truck's own sounds are off to hear them.
TEST(SceneSound, CargoKnocksOnTheBedThudsOnTheGroundAndSplashesInWater) {
    struct Case {
        const char* where;
        Vector3 from;        // in the truck's frame
        double tone, against, ratio;  // Hz, Hz: the first tone is above `ratio` times the second
    } cases[] = {{"onto the bed", {0, 3.5f, -1.5f}, 170, 82, 1.5},
                 {"onto the ground", {4, 2, 0}, 82, 170, 1.5},
                 {"into the water", {-8, 2, 0}, 3000, 170, 0.3}};
    for (const auto& c : cases) {
        SceneRig rig;
        auto l = StraightLevel(1);
        l.water = {{{92, 0, 0}, {4, 1, 4}, 0}};  // to the truck's left
        rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
        OfflineSound sound;
        auto& own = SceneRig::Require(rig.truck().GetComponent<VehicleSounds>());
        for (AudioSource* s : {own.engine.get(), own.squeal.get(), own.rumble.get()}) s->SetEnabled(false);
        sound.StepFor(rig.engine, 2);  // the load settles on the bed
        auto pieces = GameObject::FindObjectsOfType<CrateController>();
        ASSERT_FALSE(pieces.empty());
        pieces.front()->transform().SetPosition(rig.truck().transform().TransformPoint(c.from));
        const std::size_t dropped = sound.frames();
        sound.StepFor(rig.engine, 1.5);
        // The first stretch heard after the drop: the strike.
        const std::size_t step = OfflineSound::kRate / 100;
        std::size_t at = dropped;
        while (at + step < sound.frames() && Stretch(sound, at, at + step).Rms() < 0.01) at += step;
        ASSERT_LT(at + step, sound.frames()) << c.where << ": nothing heard";
        const Stretch strike(sound, at, at + 5 * step);
        EXPECT_GT(strike.Tone(c.tone), c.ratio * strike.Tone(c.against)) << c.where;
    }
}

// A timed run pips each second of its last ten (1568 Hz), and its time-out is heard as the
// loss sting (392 Hz) when the game-over screen shows it.
TEST(SceneSound, TheLastTenSecondsOfATimedRunPipAndTheTimeOutSoundsTheLoss) {
    SceneRig rig;
    auto l = StraightLevel(1);
    l.isTimedMission = true;
    l.time = 13;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    OfflineSound sound;
    rig.PressStart();
    const std::size_t frame = static_cast<std::size_t>(kFrame * OfflineSound::kRate);
    int pips = 0;
    double lastPip = -1;
    for (int i = 0; i < 650 && !MConstants::isGameOver; ++i) {
        sound.Step(rig.engine, kFrame);
        const double now = sound.seconds();
        if (Stretch(sound, sound.frames() - frame, sound.frames()).Tone(1568) > 0.05 && now - lastPip > 0.5) {
            ++pips;
            lastPip = now;
        }
    }
    ASSERT_TRUE(MConstants::isTimeOver);
    EXPECT_EQ(pips, 10);
    EXPECT_GT(lastPip, sound.seconds() - 1.2) << "the last pip is the run's last second";
    bool loss = false;
    for (int i = 0; i < 200 && !loss; ++i) {
        sound.Step(rig.engine, kFrame);
        loss = Stretch(sound, sound.frames() - frame, sound.frames()).Tone(392) > 0.05;
    }
    EXPECT_TRUE(loss) << "the loss sting with the game-over screen";
}

// The pause menu mutes the run; leaving it brings the sound back only when the settings have it on.
TEST(SceneSound, PausedIsSilentAndResumingIsHeardOnlyWithSoundOn) {
    for (const bool soundOn : {true, false}) {
        SceneRig rig;
        rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        rig.profile().isSoundOn = soundOn;
        OfflineSound sound;
        rig.PressStart();
        for (int i = 0; i < 50; ++i) {
            Drive(rig, 20);
            sound.Step(rig.engine, kFrame);
        }
        EXPECT_GT(Stretch(sound, sound.frames() - 4800, sound.frames()).Rms(), 0.01) << "the engine is heard";
        TruckSpawnManager::instance->PauseGame();
        sound.Step(rig.engine, kFrame);  // the frame it fades out in
        const std::size_t paused = sound.frames();
        sound.StepFor(rig.engine, 1);
        EXPECT_EQ(Stretch(sound, paused, sound.frames()).Peak(), 0.0f) << "sound on " << soundOn;
        GameObject::FindObjectOfType<PauseMenuManager>()->Resume();
        sound.Step(rig.engine, kFrame);
        const std::size_t resumed = sound.frames();
        for (int i = 0; i < 25; ++i) {
            Drive(rig, 20);
            sound.Step(rig.engine, kFrame);
        }
        const Stretch after(sound, resumed, sound.frames());
        if (soundOn) {
            EXPECT_GT(after.Rms(), 0.01);
        } else {
            EXPECT_EQ(after.Peak(), 0.0f) << "sound off stays silent";
        }
    }
}

}  // namespace
}  // namespace kh::test
