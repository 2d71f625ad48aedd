/*
 * Reads the designer's sounds into SoundDesign records and checks each value on the way, so code
 * that uses them can rely on the ranges given here. LoadSoundDesigns walks the sounds and NoteOf
 * their notes, and both pass numbers through InRange. SoundDesigns keeps the result of a single
 * load for later callers.
 */
#include "content/SoundData.h"

#include <set>
#include <string>

#include "content/DesignerData.h"

namespace kh::content {

namespace {

constexpr float kLongestSound = 10;  // seconds
constexpr float kHighestPitch = 20000;

audio::Wave WaveOf(const Field& note) {
    const std::string w = note.String("wave");
    if (w == "sine") return audio::Wave::Sine;
    if (w == "square") return audio::Wave::Square;
    if (w == "triangle") return audio::Wave::Triangle;
    if (w == "saw") return audio::Wave::Saw;
    if (w == "noise") return audio::Wave::Noise;
    // There is no return after this, so Fail must not come back.
    note.Fail("wave", "expected sine, square, triangle, saw or noise");
}

float InRange(const Field& f, const std::string& key, float fallback, float lo, float hi, const char* range) {
    // The fallback is checked like a written value. A fallback outside the range thus makes a
    // field required: pitch falls back to 0, below its minimum of 1, so leaving it out fails.
    const float v = f.FloatOr(key, fallback);
    if (v < lo || v > hi) f.Fail(key, std::string("expected ") + range);
    return v;
}

audio::Envelope EnvelopeOf(const Field& note) {
    audio::Envelope e;
    // Without an envelope the note keeps the defaults of audio::Envelope.
    if (!note.Has("envelope")) return e;
    const Field list = note.Array("envelope");
    if (list.Size() != 4) note.Fail("envelope", "expected [attack, decay, sustain, release]");
    const float v[4] = {list[0].FloatValue(), list[1].FloatValue(), list[2].FloatValue(), list[3].FloatValue()};
    for (float x : v)
        if (x < 0 || x > kLongestSound)
            note.Fail("envelope", "expected times of 0 to 10 seconds and a sustain of 0 to 1");
    // The loop above lets values up to 10 pass, which suits times. The sustain is a level, so it
    // needs this tighter limit.
    if (v[2] > 1) note.Fail("envelope", "expected a sustain level of 0 to 1");
    return {v[0], v[1], v[2], v[3]};
}

audio::Note NoteOf(const Field& f) {
    audio::Note n;
    n.wave = WaveOf(f);
    n.pitch = InRange(f, "pitch", 0, 1, kHighestPitch, "a pitch of 1 to 20000 Hz");
    // 0 stands for no glide. It lies outside the allowed range, so a file cannot write it by
    // mistake.
    n.glideTo = f.Has("glideTo") ? InRange(f, "glideTo", 0, 1, kHighestPitch, "a pitch of 1 to 20000 Hz") : 0;
    n.at = InRange(f, "at", 0, 0, kLongestSound, "0 to 10 seconds");
    n.length = InRange(f, "length", 0, 0.001f, kLongestSound, "0.001 to 10 seconds");
    n.level = InRange(f, "level", 0.5f, 0, 1, "a level of 0 to 1");
    n.vibrato = InRange(f, "vibrato", 0, 0, 0.5f, "a depth of 0 to 0.5");
    n.envelope = EnvelopeOf(f);
    return n;
}

}  // namespace

std::vector<audio::SoundDesign> LoadSoundDesigns() {
    DesignerFile file(kSoundsFile);
    const Field list = file.root().Array("sounds");
    std::vector<audio::SoundDesign> out;
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const Field s = list[i];
        audio::SoundDesign d;
        d.name = s.String("name");
        // insert reports false for a name already in the set, so the second of two equal names is
        // the one that fails.
        if (d.name.empty() || !names.insert(d.name).second) s.Fail("name", "expected a name no other sound has");
        d.loop = s.BoolOr("loop", false);
        // A loop must last at least 0.05 seconds, where a single sound may be as short as 0.001.
        d.length =
            InRange(s, "length", 0, d.loop ? 0.05f : 0.001f, kLongestSound, "0.05 (a loop) or 0.001 to 10 seconds");
        d.lowpass = InRange(s, "lowpass", 0, 0, kHighestPitch, "0 to 20000 Hz");
        const Field notes = s.Array("notes");
        for (std::size_t k = 0; k < notes.Size(); ++k) d.notes.push_back(NoteOf(notes[k]));
        out.push_back(std::move(d));
    }
    return out;
}

const std::vector<audio::SoundDesign>& SoundDesigns() {
    // A function's static is set up once, on the first call, so later changes to the file are not
    // seen during the run.
    static const std::vector<audio::SoundDesign> designs = LoadSoundDesigns();
    return designs;
}

}  // namespace kh::content
