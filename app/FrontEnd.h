#pragma once
// A front end draws the view model and hands the player's input back through the engine's
// input state, the widgets' taps and the driving buttons. The session runs the frames:
// Poll, one engine frame, then Frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeyboardDriver.h"
#include "ViewModel.h"
#include "platform/Input.h"

namespace kh::audio {
class SoundSystem;
}

namespace kh::app {

// A front end's open sound device (a module's): closed when it goes, before the sounds it
// renders from.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
};

class FrontEnd {
public:
    virtual ~FrontEnd();

    // Waits until the next frame is due, reading input meanwhile; false once the player
    // quits (Q, the window closed, Ctrl-C, the input ended).
    virtual bool Poll() = 0;
    // After the engine frame: builds the view model and draws it when a drawing is due.
    void Frame();
    // A line of the run's printout (checkpoints, coins, drops...).
    virtual void Log(const std::string& line) = 0;
    // A message that stays on screen from the next drawing on (a failed save).
    void ShowNotice(std::string text) { notice_ = std::move(text); }
    virtual bool inputEnded() const { return false; }
    // Called on every model built to be drawn, before it is drawn (the ghost's truck).
    void Decorate(std::function<void(ViewModel&)> add) { decorate_ = std::move(add); }

    // The game's sounds for a device at `sampleRate` (made from content/data/sounds.json), fed
    // from the engine after each frame from now on; the device renders from it on its own thread.
    audio::SoundSystem& StartSound(int sampleRate);
    // The device that renders from StartSound's system, kept open while the front end lives.
    void KeepSoundDevice(std::unique_ptr<SoundDevice> device) { soundDevice_ = std::move(device); }

protected:
    explicit FrontEnd(double frameSeconds, double drawSeconds);
    virtual void Draw(const ViewModel& model) = 0;
    // Frames are paced to real time: Poll reads input until this reaches 0.
    double SecondsToNextFrame() const;
    // Called by Poll when the frame is due: the next beat, and the held controls applied.
    void FrameStarted();

    // Menu navigation shared by the front ends: focus moves over the drawn buttons.
    void MoveFocus(int by);
    void PressFocused();
    void Tap(const ScreenButton& b);
    // The back key, down for one frame.
    void BackKey();
    // A key down for one frame (the garage camera's R).
    void TapKey(KeyCode key);
    // One finger dragged by (dx, dy) pixels for one frame, then lifted (turns the garage camera).
    void Drag(float dx, float dy);
    // The focused entry when it is a slider: moves it by `steps` twentieths of its range.
    bool StepSlider(int steps);
    bool SliderFocused() const;

    ViewModel model_;  // the last one drawn
    std::string notice_;
    int focus_ = 0;
    KeyboardDriver driver_;

private:
    double frameSeconds_, drawSeconds_;
    double nextFrame_ = 0, nextDraw_ = 0;
    Screen focusScreen_;  // where the focus was set: its place only
    std::vector<KeyCode> tapped_;  // released as the next frame starts
    int dragFrames_ = 0;           // 2: a finger went down this frame, 1: lift it
    std::function<void(ViewModel&)> decorate_;
    std::unique_ptr<audio::SoundSystem> sound_;
    std::unique_ptr<SoundDevice> soundDevice_;  // after sound_: closed first
};

enum class FrontChoice { Auto, Window, Terminal };

struct FrontOptions {
    FrontChoice choice = FrontChoice::Auto;
    bool json = false;         // stdout is for JSON: the view goes to the terminal device
    std::string windowScript;  // test hook: synthetic events and screenshots (window only)
};

// "window", "terminal" or "auto"; throws std::invalid_argument on anything else.
FrontChoice FrontChoiceNamed(const std::string& name);

// The window where a display is there and the keys come from a terminal (or when asked),
// else the terminal view. Each is a module of its own (platform/Module.h), opened here.
std::unique_ptr<FrontEnd> MakeFrontEnd(const FrontOptions& options);

}  // namespace kh::app

// Each front-end module (kravenholt-window.so, kravenholt-terminal.so) defines this: its front
// end, or nullptr with `error` saying why it cannot open. The module calls into this program
// (the engine, the view model, the base class above), whose symbols the binary exports.
extern "C" kh::app::FrontEnd* kh_front_open(const kh::app::FrontOptions& options, std::string& error);
