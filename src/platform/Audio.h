#pragma once
// Sound sources and the listener. A source plays a clip of the designer sounds by name, at its
// volume and pitch, once or looping; a source placed in the world (spatialBlend 1) is heard by
// its distance and side from the listener on the camera. The master volume is the listener's.
// Headless nothing is heard: plays are counted, so tests and the command line can tell what
// sounded, and a one-shot play only lasts until Stop. With a front end's sound system attached
// (platform/audio/SoundSystem.h) a play ends when its clip has played.
#include <cstdint>
#include <string>

#include "platform/Math.h"
#include "platform/Script.h"

namespace kh {

namespace audio {
class SoundRegistry;
class SoundStage;
}  // namespace audio

class AudioSource : public Script {
public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = false;  // plays whenever it becomes enabled on an active object
    float volume = 1;          // 0 to 1
    float pitch = 1;           // playback speed: 2 is an octave up
    float spatialBlend = 0;    // 0: the same everywhere (the screens), 1: placed in the world
    float minDistance = 5;     // metres within which a placed source is heard at full volume
    float maxDistance = 200;   // metres beyond which it is not heard
    // Screen sounds go on in real time; the others follow the time scale, and are held where
    // they are while a frozen run's time scale is near 0.
    bool ignoreTimeScale = false;

    // Counted always; heard only from a source enabled on an active object.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Plays `clipName` once over whatever this source plays, from where it is now.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);

    // One-shots that belong to no object: at a point in the world, or on the screen.
    static void PlayClipAtPoint(const std::string& clipName, const Vector3& position, float volume = 1);
    static void PlayClipOnScreen(const std::string& clipName, float volume = 1);

    int playCount = 0;

    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class audio::SoundRegistry;
    friend class audio::SoundStage;
    bool playing_ = false;
    bool startPending_ = false;   // a play the sound system has not started yet
    int voice_ = -1;              // the mixer voice it plays on
    std::uint32_t listed_ = ~0u;  // its place in the registry while enabled
    audio::SoundRegistry* registry_ = nullptr;
};

// Hears for the player: the first enabled one on an active object (the main camera's).
class AudioListener : public Script {
public:
    // The master volume, 0 to 1 (values outside are clamped).
    static float volume();
    static void SetVolume(float v);

    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class audio::SoundRegistry;
    std::uint32_t listed_ = ~0u;
    audio::SoundRegistry* registry_ = nullptr;
};

}  // namespace kh
