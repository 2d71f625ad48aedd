/*
 * Mixes the voices of the latest published table into interleaved stereo. Publish and Render swap
 * table slots through one atomic index, so neither waits for the other; back_ belongs to the
 * publishing side and front_ to the rendering side, which allows one thread on each. Render works
 * in chunks: voices ramp to their commanded gains, then the master gain and the limiter shape the
 * sum.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace kh::audio {

namespace {
constexpr float kReleaseSeconds = 0.15f;  // how fast the limiter lets the level back up
}

// release_ is the share of the remaining gap the limiter closes per frame: at 48000 Hz about
// 1/7200, so 0.15 s leaves some 37% of it.
Mixer::Mixer(const SoundBank& bank)
    : bank_(bank), release_(1 - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(bank.sampleRate())))) {
    // Nothing plays before the first table.
    for (auto& t : tables_) t.master = 0;
}

void Mixer::Publish(const MixTable& table) {
    tables_[back_] = table;
    // Hands over the filled slot and takes back the middle one, with & 3 dropping the fresh flag.
    // A table not yet picked up is superseded, so only the newest counts.
    back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & 3;
}

// Past the end a loop keeps its overshoot (size 100, position 110 becomes 10); a one-shot is done
// and its serial is stored for its slot.
void Mixer::Advance(Voice& v, float rate, std::size_t index, int frames) {
    const auto& samples = bank_.clip(v.clip).samples;
    const double size = static_cast<double>(samples.size());
    v.pos += static_cast<double>(rate) * frames;
    if (v.pos < size) return;
    if (bank_.clip(v.clip).loop && size > 0) {
        v.pos = std::fmod(v.pos, size);
    } else {
        v.done = true;
        finished_[index].store(v.serial, std::memory_order_release);
    }
}

void Mixer::MixVoice(Voice& v, const VoiceCommand& c, std::size_t index, int frames) {
    const bool stopping = c.clip < 0;
    const bool held = c.rate <= 0;
    // Stopped and held voices both ramp to silence, but a held one keeps its place because its
    // rate is 0.
    const float toL = stopping || held ? 0 : c.left, toR = stopping || held ? 0 : c.right;
    const float rate = held ? 0 : c.rate;
    if (v.left == 0 && v.right == 0 && toL == 0 && toR == 0) {
        // Silent all through: only the place in the clip moves on.
        if (rate > 0) Advance(v, rate, index, frames);
    } else {
        const Clip& clip = bank_.clip(v.clip);
        const float* s = clip.samples.data();
        const std::size_t size = clip.samples.size();
        const float dl = (toL - v.left) / static_cast<float>(frames), dr = (toR - v.right) / static_cast<float>(frames);
        float l = v.left, r = v.right;
        double pos = v.pos;
        for (int i = 0; i < frames; ++i) {
            if (pos >= static_cast<double>(size)) {
                if (!clip.loop || size == 0) break;
                pos = std::fmod(pos, static_cast<double>(size));
            }
            const auto at = static_cast<std::size_t>(pos);
            // The last sample blends into the first in a loop and into itself in a one-shot, so
            // the read stays inside the clip.
            const std::size_t next = at + 1 < size ? at + 1 : (clip.loop ? 0 : at);
            const float frac = static_cast<float>(pos - static_cast<double>(at));
            const float x = s[at] + (s[next] - s[at]) * frac;
            l += dl;
            r += dr;
            mix_[2 * static_cast<std::size_t>(i)] += x * l;
            mix_[2 * static_cast<std::size_t>(i) + 1] += x * r;
            pos += rate;
        }
        // Set exactly, since a rounding remainder from the ramp would defeat the comparisons with
        // 0.
        v.left = toL;
        v.right = toR;
        v.pos = pos;
        // Moves by nothing: only the end-of-clip handling is wanted, for the position already
        // reached.
        if (pos >= static_cast<double>(size)) Advance(v, 0, index, 0);
    }
    if (stopping && v.left == 0 && v.right == 0) v.done = true;
}

void Mixer::Render(float* out, int frames) {
    if (middle_.load(std::memory_order_acquire) & kFresh)
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & 3;
    const MixTable& table = tables_[front_];
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        std::fill(mix_.begin(), mix_.begin() + 2 * static_cast<std::ptrdiff_t>(n), 0.0f);
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            Voice& v = voices_[i];
            const VoiceCommand& c = table.voices[i];
            // An unchanged serial only updates gains and rate; the clip is not restarted.
            if (c.serial != v.serial) {
                if (c.clip >= 0) {
                    v = Voice{c.serial, c.clip, 0, 0, 0, false};  // from the clip's start, faded in
                } else {
                    v.serial = c.serial;  // a stop: fades out what was playing
                }
            }
            if (!v.done && v.clip >= 0) MixVoice(v, c, i, n);
        }
        const float target = std::max(0.0f, table.master);
        const float dm = (target - master_) / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            master_ += dm;
            float l = mix_[2 * static_cast<std::size_t>(i)] * master_,
                  r = mix_[2 * static_cast<std::size_t>(i) + 1] * master_;
            // The limiter: the gain drops at once to keep the peak under the ceiling, and
            // comes back slowly, so a full mix is never clipped.
            const float peak = std::max(std::abs(l), std::abs(r));
            // A peak at twice the ceiling needs a gain of 0.5. Both channels share it, which keeps
            // the stereo balance.
            const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
            limit_ = need < limit_ ? need : limit_ + (need - limit_) * release_;
            out[0] = l * limit_;
            out[1] = r * limit_;
            out += 2;
        }
        master_ = target;
        frames -= n;
    }
}

}  // namespace kh::audio
