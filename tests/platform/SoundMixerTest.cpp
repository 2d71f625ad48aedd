// The mixer and its stage, heard offline from sources on bare objects: the voice budget and its
// limiter, distance and side from the listener, the master volume, a frozen run's sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/Time.h"
#include "platform/audio/Synth.h"
#include "support/OfflineSound.h"

namespace kh::test {
namespace {

using audio::Wave;

// Builds a sound from a single note as long as the sound itself, so the pitch and loudness a test
// measures are those of that note.
audio::SoundDesign Tone(const std::string& name, Wave wave, float hz, float seconds, float level, bool loop) {
    audio::SoundDesign d;
    d.name = name;
    d.length = seconds;
    d.loop = loop;
    audio::Note n;
    n.wave = wave;
    n.pitch = hz;
    n.length = seconds;
    n.level = level;
    n.envelope = {0, 0, 1, 0};
    d.notes = {n};
    return d;
}

// An engine with a listener at the origin facing +z (its right is +x).
struct SoundRig {
    // Declared before the sound, so the engine is built first and destroyed last.
    Engine engine;
    OfflineSound sound;
    explicit SoundRig(const std::vector<audio::SoundDesign>& designs) : sound(designs) {
        engine.Build([] { GameObject::Create("Ear").AddComponent<AudioListener>(); });
    }
    // The clip is matched to a design by name, so it must be one of the names given to the rig.
    // Tests that depend on the place pass a blend of 1.
    AudioSource& Source(const std::string& clip, const Vector3& at = {}, float blend = 0) {
        AudioSource* s = nullptr;
        engine.Build([&] {
            auto& o = GameObject::Create("Source " + clip);
            o.transform().SetPosition(at);
            s = &o.AddComponent<AudioSource>();
            s->clip = clip;
            s->spatialBlend = blend;
        });
        return *s;
    }
    void For(double seconds) { sound.StepFor(engine, seconds); }
    // What was heard over the last `seconds`.
    Stretch Last(double seconds) const {
        // The stretch must not be longer than what has been rendered: the subtraction below is
        // unsigned and would wrap to a huge start.
        const auto n = static_cast<std::size_t>(seconds * OfflineSound::kRate);
        return {sound, sound.frames() - n, sound.frames()};
    }
};

TEST(Mixer, AFullVoiceBudgetOfLoudSoundsIsLimitedNeverClippedAndTheRestWait) {
    SoundRig rig({Tone("loud", Wave::Square, 110, 0.5f, 1, true)});
    std::vector<AudioSource*> sources;
    for (int i = 0; i < audio::kVoices + 8; ++i) {
        sources.push_back(&rig.Source("loud"));
        // A looping sound does not end by itself, so no voice comes free during the run and the
        // count below is exact.
        sources.back()->loop = true;
        sources.back()->Play();
    }
    rig.For(0.5);
    int playing = 0;
    for (auto* s : sources) playing += s->isPlaying();
    EXPECT_EQ(playing, audio::kVoices) << "a loop keeps its voice: the sounds past the budget are not heard";
    // Reaches back to the start of the run, so the limiter has to hold from the first loud frames
    // and not only once it has settled.
    const Stretch all = rig.Last(0.5);
    EXPECT_LE(all.Peak(), audio::Mixer::kCeiling + 1e-6f);
    EXPECT_GT(all.Rms(), 0.7) << "limited, not silenced";
    // One voice left by its source is taken by a sound that waited for none.
    sources.front()->Stop();
    auto& late = rig.Source("loud");
    late.Play();
    rig.For(0.1);
    EXPECT_TRUE(late.isPlaying());
}

TEST(Mixer, APlacedSoundIsQuieterFartherOffAndLouderInTheEarOnItsSide) {
    SoundRig rig({Tone("hum", Wave::Sine, 300, 1, 0.5f, true)});
    auto& s = rig.Source("hum", {}, 1);
    s.loop = true;
    s.Play();
    // Up to 5 units away the rolloff leaves the sound whole, and beyond that the gain is 5 /
    // distance: at 40 units it is 0.125. The ear turned away gets 0.2 of that, 0.025.
    struct Case {
        Vector3 at;
        const char* where;
        double left, right;  // the gains the rolloff and the side give (0.5 level, sine RMS 0.354)
    } cases[] = {
        {{3, 0, 0}, "near, to the right", 0.2, 1}, {{-3, 0, 0}, "near, to the left", 1, 0.2},
        {{0, 0, 3}, "near, ahead", 1, 1},          {{40, 0, 0}, "far, to the right", 0.2 * 5 / 40.0, 5 / 40.0},
        {{300, 0, 0}, "past its farthest", 0, 0},
    };
    for (const auto& c : cases) {
        // The same loop keeps playing while it is moved, so the gains must follow the position of
        // a sound already started.
        s.transform().SetPosition(c.at);
        rig.For(0.1);
        // Only the second half of the 0.1 s is measured, which leaves out the passage from the
        // previous place. At 300 Hz the 0.05 s hold 15 whole cycles, so the RMS is not skewed by a
        // partial one.
        const Stretch heard = rig.Last(0.05);
        const double full = 0.5 / std::sqrt(2.0);
        EXPECT_NEAR(heard.Rms(0), full * c.left, 0.01) << c.where;
        EXPECT_NEAR(heard.Rms(1), full * c.right, 0.01) << c.where;
    }
}

TEST(Mixer, MasterVolumeZeroIsSilenceAndAChangeIsHeardInTheNextFrame) {
    SoundRig rig({Tone("hum", Wave::Sine, 300, 1, 0.5f, true)});
    auto& s = rig.Source("hum");
    s.loop = true;
    s.Play();
    // Set after Play but before the first step, so nothing may be heard even at the start; the
    // peak is compared with exactly zero over the whole run.
    AudioListener::SetVolume(0);
    rig.For(0.2);
    EXPECT_EQ(rig.Last(0.2).Peak(), 0.0f);
    AudioListener::SetVolume(1);
    rig.For(0.02);
    EXPECT_GT(rig.Last(0.01).Rms(), 0.3) << "on within the frame the change was made in";
    AudioListener::SetVolume(0);
    rig.For(0.02);
    // The fade falls in the 0.02 s before this, and the check covers only the 0.1 s rendered here.
    rig.For(0.1);
    EXPECT_EQ(rig.Last(0.1).Peak(), 0.0f) << "off after one frame's fade";
}

TEST(Mixer, AFrozenRunHoldsItsSoundsWhereTheyAreWhileScreenSoundsGoOn) {
    SoundRig rig({Tone("beep", Wave::Sine, 1000, 0.4f, 0.5f, false), Tone("chime", Wave::Sine, 600, 2, 0.5f, false)});
    auto& beep = rig.Source("beep", {0, 0, 1}, 1);
    auto& chime = rig.Source("chime");
    chime.ignoreTimeScale = true;
    beep.Play();
    // Uses up half of the beep's 0.4 s, so half is left to play after the freeze.
    rig.For(0.2);
    EXPECT_GT(rig.Last(0.1).Tone(1000), 0.3);
    Time::SetTimeScale(0.001f);  // as the pause menu and the revive offer freeze a run
    chime.Play();
    rig.For(1);
    // The first 0.1 s of the freeze is left out, which gives the beep time to fade. The chime
    // sounds throughout, so the two are told apart by pitch and not by loudness.
    EXPECT_LT(rig.Last(0.9).Tone(1000), 0.005) << "held while frozen";
    EXPECT_GT(rig.Last(0.9).Tone(600), 0.3) << "a screen's sound plays in real time";
    EXPECT_TRUE(beep.isPlaying());
    Time::SetTimeScale(1);
    // Brings the beep to about 0.36 s of its 0.4 s, so it still sounds throughout the 0.1 s
    // measured.
    rig.For(0.16);
    EXPECT_GT(rig.Last(0.1).Tone(1000), 0.3) << "goes on where it was";
    // Brings it to about 0.5 s; the last 0.05 s then lie wholly after its end at 0.4 s.
    rig.For(0.14);
    EXPECT_LT(rig.Last(0.05).Tone(1000), 0.005) << "and ends after the rest of its 0.4 s";
    EXPECT_FALSE(beep.isPlaying());
}

// As on a device: the mixer renders on a thread of its own while the game starts and stops sounds
// (the ThreadSanitizer suite runs this too).
TEST(Mixer, RendersOnItsOwnThreadWhileTheGameChangesWhatPlays) {
    SoundRig rig({Tone("beep", Wave::Sine, 1000, 0.05f, 0.5f, false), Tone("hum", Wave::Saw, 100, 0.5f, 0.3f, true)});
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        // Odd sources are beeps that end by themselves and even ones are loops that must be
        // stopped, so voices are given back in both ways.
        sources.push_back(&rig.Source(i % 2 ? "beep" : "hum", {static_cast<float>(i), 0, 2}, 1));
        sources.back()->loop = i % 2 == 0;
    }
    std::atomic<bool> stop{false};
    std::atomic<float> peak{0};
    // From here to the join the test must not return early: destroying a thread that is still
    // joinable ends the whole process, so no ASSERT belongs in between.
    std::thread device([&] {
        std::vector<float> out(512);  // 256 stereo frames
        while (!stop.load()) {
            rig.sound.system.Render(out.data(), 256);
            // Only this thread stores the peak, so loading it and then storing it loses no update.
            for (float v : out) peak.store(std::max(peak.load(), std::abs(v)));
        }
    });
    for (int frame = 0; frame < 300; ++frame) {
        // 7 and 40 have no common factor, so any 40 frames in a row touch each source once: 0, 7,
        // 14, 21, 28, 35, 2 and so on.
        AudioSource& s = *sources[static_cast<std::size_t>(frame * 7 % 40)];
        if (s.isPlaying() && s.loop)
            s.Stop();
        else
            s.Play();
        AudioSource::PlayClipAtPoint("beep", {0, 0, 1});
        rig.engine.Step(1.0 / 60);
        rig.sound.system.Update();
        // Gives the device's thread time to render between changes; without it the 300 frames
        // could be over after very few renders.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto* s : sources)
        if (s->loop) s->Stop();
    // The device's thread plays the beeps out and says so.
    for (int i = 0; i < 30000 && std::any_of(sources.begin(), sources.end(), [](auto* s) { return s->isPlaying(); });
         ++i) {
        // With at most 30000 waits of a millisecond or more, a play that never ends fails the
        // check below after about half a minute instead of hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rig.sound.system.Update();
    }
    // Has to come before the join, which would otherwise wait forever for the rendering loop.
    stop = true;
    device.join();
    EXPECT_GT(peak.load(), 0.05f);
    for (auto* s : sources) EXPECT_FALSE(s->isPlaying()) << "every play ended, the one-shots by the device's word";
}

TEST(Synth, NotesHaveTheirPitchLoopsWrapSmoothlyAndNoiseIsTheSameEachTime) {
    const int rate = OfflineSound::kRate;
    const auto sine = audio::Synthesize(Tone("a", Wave::Sine, 440, 1, 0.5f, false), rate);
    int crossings = 0;
    for (std::size_t i = 1; i < sine.samples.size(); ++i)
        crossings += (sine.samples[i - 1] < 0) != (sine.samples[i] < 0);
    // A sine changes sign twice a cycle, so one second at 440 Hz gives about 880 crossings.
    EXPECT_NEAR(crossings / 2.0, 440, 2);

    auto engine = Tone("engine", Wave::Saw, 55.3f, 1, 0.5f, true);  // not whole cycles: rounded
    engine.notes.push_back(Tone("", Wave::Noise, 180, 1, 0.2f, true).notes[0]);
    engine.lowpass = 700;
    const auto loop = audio::Synthesize(engine, rate);
    float steepest = 0;
    // The steepest step inside the loop is the measure for the seam: going from the last sample
    // back to the first may not be a bigger jump than the sound makes anyway.
    for (std::size_t i = 1; i < loop.samples.size(); ++i)
        steepest = std::max(steepest, std::abs(loop.samples[i] - loop.samples[i - 1]));
    EXPECT_LE(std::abs(loop.samples.front() - loop.samples.back()), steepest) << "no jump where it wraps";

    EXPECT_EQ(audio::Synthesize(engine, rate).samples, loop.samples);
    // Differs from the first design in its name alone, so any difference in the samples comes from
    // the name.
    auto other = engine;
    other.name = "other";
    EXPECT_NE(audio::Synthesize(other, rate).samples, loop.samples) << "noise is seeded by the sound's name";
}

}  // namespace
}  // namespace kh::test
