#pragma once
// The frame loop the app and play sessions share. Headless, each frame is one fixed step of
// game time; by hand the front end reads input until the frame is due (paced to real time),
// the engine runs the frame (the real time since the last one, in whole milliseconds, so that
// a replay can run the same frames), and the front end draws. After every frame the ads'
// answers are read, and scene loads are counted (a retry loads the same scene again). A
// recorder, when given, sees every frame: the input before it, the state after it.
#include <string>

#include "FrontEnd.h"
#include "replay/HandClock.h"

namespace kh {
class Engine;
}

namespace kh::app {

class AdsRun;
namespace replay {
class Recorder;
}

class FrameLoop {
public:
    static constexpr double kHeadlessFrame = 0.02;  // one physics step per frame

    FrameLoop(Engine& engine, bool headless) : engine_(engine), headless_(headless) {}
    void Watch(AdsRun& ads) { ads_ = &ads; }
    void SetFront(FrontEnd* front) { front_ = front; }
    void Record(replay::Recorder* recorder) { recorder_ = recorder; }

    // By hand: reads input until the next frame is due; false once the player quits.
    bool Poll() { return !front_ || front_->Poll(); }
    // One engine frame, then the ads; true when a paid revive came in it.
    bool Step();
    // By hand: the front end draws when a drawing is due.
    void Draw() {
        if (front_) front_->Frame();
    }

    int sceneLoads() const { return sceneLoads_; }
    // The last frame switched scenes: the new scene's first frame comes next.
    bool sceneJustLoaded() const { return sceneJustLoaded_; }

private:
    Engine& engine_;
    bool headless_;
    AdsRun* ads_ = nullptr;
    FrontEnd* front_ = nullptr;
    replay::Recorder* recorder_ = nullptr;
    replay::HandClock handClock_;
    // Kept in a member: a scene name past the short-string size would cost an allocation a
    // frame, and assigning into the same string reuses its buffer.
    std::string sceneBefore_;
    int sceneLoads_ = 0;
    bool sceneJustLoaded_ = false;
};

}  // namespace kh::app
