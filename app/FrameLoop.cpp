/*
 * Runs one engine frame with the recorder called around it and the ads read after it.
 */
#include "FrameLoop.h"

#include "AdsPrintout.h"
#include "platform/Engine.h"
#include "replay/Recorder.h"

namespace kh::app {

bool FrameLoop::Step() {
    sceneBefore_ = engine_.activeScene().name;
    const int id = engine_.activeScene().buildIndex;
    const double dt = headless_ ? kHeadlessFrame : handClock_.Next();
    if (recorder_) recorder_->BeforeStep(dt);
    engine_.Step(dt);
    sceneJustLoaded_ = engine_.activeScene().buildIndex != id || engine_.activeScene().name != sceneBefore_;
    if (sceneJustLoaded_) ++sceneLoads_;
    const bool revived = ads_ && ads_->Observe();
    // Comes after the ads' answers are read, so the recorder sees the state they leave.
    if (recorder_) recorder_->AfterStep();
    return revived;
}

}  // namespace kh::app
