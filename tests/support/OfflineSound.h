#pragma once
// What a front end would hear, rendered offline: the sound system on the current engine, fed
// after each frame and rendered for that frame's length, as a device's thread would play it
// then. The samples are kept (interleaved stereo) with where each frame's part begins.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "content/SoundData.h"
#include "platform/Engine.h"
#include "platform/audio/SoundSystem.h"

namespace kh::test {

struct OfflineSound {
    static constexpr int kRate = 48000;
    audio::SoundSystem system;
    std::vector<float> samples;  // L, R, L, R...
    double owed = 0;             // frames not yet rendered: a frame's length is no whole count

    explicit OfflineSound(const std::vector<audio::SoundDesign>& designs = content::LoadSoundDesigns())
        : system(designs, kRate) {
        samples.reserve(static_cast<std::size_t>(kRate) * 2 * 20);
    }

    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }

    // After an engine frame of `dt` seconds: what it leaves to be heard, for that long.
    void Heard(double dt) {
        system.Update();
        owed += dt * kRate;
        const auto n = static_cast<std::size_t>(owed);
        owed -= static_cast<double>(n);
        const std::size_t at = samples.size();
        samples.resize(at + 2 * n);
        system.Render(samples.data() + at, static_cast<int>(n));
    }
    void Step(Engine& e, double dt) {
        e.Step(dt);
        Heard(dt);
    }
    void StepFor(Engine& e, double seconds, double dt = 0.02) {
        for (double t = 0; t < seconds - 1e-9; t += dt) Step(e, dt);
    }
};

// A stretch of the rendered sound: frames [from, to), both ears or one (0 left, 1 right).
struct Stretch {
    const std::vector<float>& s;
    std::size_t from, to;

    Stretch(const OfflineSound& o, std::size_t first, std::size_t end)
        : s(o.samples), from(std::min(first, o.frames())), to(std::min(end, o.frames())) {}
    float At(std::size_t frame) const { return 0.5f * (s[2 * frame] + s[2 * frame + 1]); }

    double Rms(int ear = -1) const {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double v = ear < 0 ? At(i) : s[2 * i + static_cast<std::size_t>(ear)];
            sum += v * v;
        }
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
    }
    float Peak() const {
        float p = 0;
        for (std::size_t i = 2 * from; i < 2 * to; ++i) p = std::max(p, std::abs(s[i]));
        return p;
    }
    // The amplitude of the `hz` tone in it (Goertzel's filter).
    double Tone(double hz, int rate = OfflineSound::kRate) const {
        const double w = 2 * std::numbers::pi * hz / rate, k = 2 * std::cos(w);
        double a = 0, b = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double c = At(i) + k * a - b;
            b = a;
            a = c;
        }
        const double power = a * a + b * b - k * a * b;
        return to > from ? 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(to - from) : 0;
    }
    // The period between `lowHz` and `highHz` that the sound repeats at, by autocorrelation, as a
    // frequency: the shortest lag that comes near the best (its multiples match as well).
    double Pitch(double lowHz, double highHz, int rate = OfflineSound::kRate) const {
        const auto shortest = static_cast<std::size_t>(rate / highHz), longest = static_cast<std::size_t>(rate / lowHz);
        std::vector<double> r;
        for (std::size_t lag = shortest; lag <= longest && from + lag < to; ++lag) {
            double sum = 0;
            for (std::size_t i = from; i + lag < to; ++i) sum += At(i) * At(i + lag);
            r.push_back(sum / static_cast<double>(to - from - lag));
        }
        if (r.size() < 3) return 0;
        const double best = *std::max_element(r.begin(), r.end());
        for (std::size_t i = 1; i + 1 < r.size(); ++i)
            if (r[i] >= 0.9 * best && r[i] >= r[i - 1] && r[i] >= r[i + 1])
                return static_cast<double>(rate) / static_cast<double>(shortest + i);
        return 0;
    }
};

}  // namespace kh::test
