#pragma once
// A sound as designers write it (content/data/sounds.json): a few notes from oscillators or
// noise, each with its own pitch, glide, timing and envelope, summed and filtered. The
// synthesiser turns one into samples when a front end opens.
#include <string>
#include <vector>

namespace kh::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is the level held between decay and release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct Note {
    Wave wave = Wave::Sine;
    float pitch = 440;    // Hz at its start
    float glideTo = 0;    // Hz at its end, 0: no glide
    float at = 0;         // seconds from the sound's start
    float length = 0.1f;  // seconds, release included
    float level = 0.5f;   // peak, 0 to 1
    float vibrato = 0;    // depth as a fraction of the pitch, at 6 Hz
    Envelope envelope;
};

struct SoundDesign {
    std::string name;     // the clip name sources play
    float length = 0.2f;  // seconds; a loop repeats exactly this much
    bool loop = false;
    float lowpass = 0;  // Hz of a one-pole low-pass over the sum, 0: none
    std::vector<Note> notes;
};

}  // namespace kh::audio
