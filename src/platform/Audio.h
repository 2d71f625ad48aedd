#pragma once
// Sound sources. Nothing is heard headless; plays are counted so tests and the command line
// can tell what sounded.
#include <string>

#include "platform/Component.h"

namespace kh {

class AudioSource : public Component {
public:
    std::string clip;
    bool enabled = true;
    bool loop = false;
    float volume = 1;

    void Play() {
        ++playCount;
        playing = true;
    }
    void Stop() { playing = false; }
    bool isPlaying() const { return playing; }

    int playCount = 0;

private:
    bool playing = false;
};

}  // namespace kh
