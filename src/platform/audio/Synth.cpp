/*
 * Turns a design into mono samples. Synthesize has AddNote sum each note into one buffer, filters
 * the sum, blends a loop's ends, then trims and clamps. A loop's buffer runs past its length by a
 * short overhang, which has to go through the notes and the filter before it can be blended into
 * the start. Noise state is local to each note, so the result depends only on design and rate.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kh::audio {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kVibratoHz = 6;
constexpr float kLoopBlendSeconds = 0.01f;

std::uint32_t Seed(const std::string& name, std::size_t note) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    h ^= static_cast<std::uint32_t>(note) * 0x9E3779B9u;
    // Zero is replaced because xorshift would stay at zero for good.
    return h ? h : 1;
}

// xorshift32 as -1..1.
float NextNoise(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
}

// Release scales whatever level the other stages give, so it may overlap them in a short note.
// With the default envelope and a length of 0.1, t = 0.08 is at sustain 0.7 with 0.02 left of a
// 0.05 release: 0.7 * 0.4 = 0.28. An attack or decay of 0 skips its branch, so nothing divides by
// zero.
float EnvelopeAt(const Envelope& e, float t, float length) {
    if (t < 0 || t >= length) return 0;
    float level;
    if (t < e.attack) {
        level = t / e.attack;
    } else if (t < e.attack + e.decay) {
        level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
    } else {
        level = e.sustain;
    }
    const float untilEnd = length - t;
    if (e.release > 0 && untilEnd < e.release) level *= untilEnd / e.release;
    return level;
}

float Shape(Wave w, float phase) {
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Triangle: return 4 * std::abs(phase - 0.5f) - 1;
        case Wave::Saw: return 2 * phase - 1;
        case Wave::Noise: return 0;  // made apart
    }
    return 0;
}

// A loop's pitch rounded to whole cycles over the loop, so its end meets its start.
float LoopPitch(float hz, float loopSeconds) {
    // 441 Hz over 0.2 s is 88.2 cycles, rounded to 88, which gives 440 Hz. At least one cycle is
    // kept.
    const float cycles = std::max(1.0f, std::round(hz * loopSeconds));
    return cycles / loopSeconds;
}

void AddNote(const Note& n, const SoundDesign& d, std::uint32_t seed, int rate, std::vector<float>& out) {
    const float start = std::max(0.0f, n.at);
    const auto first = static_cast<std::size_t>(start * static_cast<float>(rate));
    const auto count = static_cast<std::size_t>(std::max(0.0f, n.length) * static_cast<float>(rate));
    // The floor of 1 Hz keeps the division by from in the glide valid.
    float from = std::max(1.0f, n.pitch), to = n.glideTo > 0 ? n.glideTo : from;
    if (d.loop && to == from) from = to = LoopPitch(from, d.length);
    double phase = 0;
    float held = NextNoise(seed), next = NextNoise(seed);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float along = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
        // The glide moves by equal ratios: from 440 to 880 Hz, halfway is about 622, not 660.
        float hz = from * std::pow(to / from, along);
        if (n.vibrato > 0) hz *= 1 + n.vibrato * std::sin(kTwoPi * kVibratoHz * t);
        // Phase is accumulated rather than computed from t, so a changing pitch causes no jumps in
        // the wave.
        phase += hz / static_cast<float>(rate);
        float v;
        if (n.wave == Wave::Noise) {
            // Values picked at the note's pitch and joined by straight lines: a low pitch
            // rumbles, a high one hisses.
            while (phase >= 1) {
                phase -= 1;
                held = next;
                next = NextNoise(seed);
            }
            v = held + (next - held) * static_cast<float>(phase);
        } else {
            phase -= std::floor(phase);
            v = Shape(n.wave, static_cast<float>(phase));
        }
        out[first + i] += v * n.level * EnvelopeAt(n.envelope, t, n.length);
    }
}

}  // namespace

Clip Synthesize(const SoundDesign& d, int rate) {
    Clip clip{d.name, {}, d.loop};
    const auto length = static_cast<std::size_t>(std::max(0.0f, d.length) * static_cast<float>(rate));
    const std::size_t blend = d.loop ? std::min(length / 4, static_cast<std::size_t>(kLoopBlendSeconds * rate)) : 0;
    std::vector<float> out(length + blend, 0.0f);
    for (std::size_t i = 0; i < d.notes.size(); ++i) AddNote(d.notes[i], d, Seed(d.name, i), rate, out);
    if (d.lowpass > 0) {
        const float a = 1 - std::exp(-kTwoPi * d.lowpass / static_cast<float>(rate));
        float y = 0;
        // A loop's start is filtered from where its end leaves the filter.
        if (d.loop)
            for (float x : out) y += a * (x - y);
        for (float& x : out) x = y += a * (x - y);
    }
    // A loop's overhang fades into its start, so the wrap is continuous.
    for (std::size_t i = 0; i < blend; ++i) {
        // The overhang continues from the loop's last sample, so it weighs most at the start: with
        // a blend of 3, w is 0.25, 0.5, 0.75.
        const float w = static_cast<float>(i + 1) / static_cast<float>(blend + 1);
        out[i] = out[i] * w + out[length + i] * (1 - w);
    }
    out.resize(length);
    // Notes are summed without scaling, so overlapping ones can pass 1 and are cut here.
    for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
    clip.samples = std::move(out);
    return clip;
}

}  // namespace kh::audio
