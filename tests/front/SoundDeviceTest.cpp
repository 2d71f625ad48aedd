// The sound a front end sends to its device, caught by SDL's disk audio driver: a run played from
// the terminal's keys (no screen) is heard, and one with the sound switched off is silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

// What the device was given: interleaved stereo floats, as the front end asks for.
std::vector<float> DiskSound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(SoundDevice, APlayedRunIsHeardOnTheDeviceAndSoundOffIsSilence) {
    for (const bool soundOn : {true, false}) {
        kh::test::TempDir dir;
        const std::string data = " --data-dir " + dir.file("data");
        if (!soundOn) {
            ASSERT_EQ(kh::test::RunKravenholt("save set isSoundOn=false" + data).exitCode, 0);
        }
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
        // Full throttle for three seconds, then Q.
        const auto r =
            kh::test::RunKravenholtFed("play --level 1 --front terminal" + data, "(printf ww; sleep 3; printf q)");
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        EXPECT_EQ(r.exitCode, 1) << r.err;  // stopped by the player before its end
        const auto samples = DiskSound(dir.file("out.raw"));
        ASSERT_GT(samples.size(), 2u * 48000) << "the device ran for a second at least";
        double sum = 0;
        float peak = 0;
        for (float s : samples) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
        if (soundOn) {
            EXPECT_GT(rms, 0.02) << "the engine is heard";
            EXPECT_LE(peak, 1.0f);
        } else {
            EXPECT_EQ(peak, 0.0f) << "sound off is silence";
        }
    }
}

}  // namespace
