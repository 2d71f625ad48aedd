#pragma once
// Where the player's input enters a run, told to the recorder of the session (if one is
// recording): the keys of the driving, widgets tapped, the start press and the truck reset.
// While a replay plays, the front end's own input is locked out, so only the recording drives.
#include <string>

namespace kh {
class GameObject;
}

namespace kh::app::replay {

class Recorder;

// A widget's object names from the root down, joined by "/": how a replay finds it again.
std::string WidgetPath(const GameObject& widget);

struct InputLog {
    static void Key(char key);
    static void Tap(const GameObject& widget);
    static void Start();
    static void Reset();
    static void Slide(const GameObject& slider, float value);

    // True while the front end's input must not reach the game (a replay is playing).
    static bool Locked() { return locked_; }

private:
    friend class Recorder;
    friend class InputLock;
    static inline Recorder* recorder_ = nullptr;
    static inline bool locked_ = false;
};

// Locks the front end's input out for its lifetime.
class InputLock {
public:
    InputLock() : was_(InputLog::locked_) { InputLog::locked_ = true; }
    ~InputLock() { InputLog::locked_ = was_; }
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;

private:
    bool was_;
};

}  // namespace kh::app::replay
