#include "FrameLoop.h"

#include "AdsPrintout.h"
#include "platform/Engine.h"

namespace kh::app {

bool FrameLoop::Step() {
    sceneBefore_ = engine_.activeScene().name;
    const int id = engine_.activeScene().buildIndex;
    if (headless_)
        engine_.Step(kHeadlessFrame);
    else
        engine_.RunFrame();
    sceneJustLoaded_ = engine_.activeScene().buildIndex != id || engine_.activeScene().name != sceneBefore_;
    if (sceneJustLoaded_) ++sceneLoads_;
    return ads_ && ads_->Observe();
}

}  // namespace kh::app
