#pragma once
// Records the runs of a session as replays: from the first frame of a driving scene to the
// game-over screen's first second (60 frames after it came up), or until the session stops the
// run or leaves the driving scenes. A session calls BeforeStep and AfterStep around every
// engine frame; the input comes from the driving buttons and InputLog. Each finished run is
// handed to `finished` (the --record file, the level's ghost).
//
// Per frame the recorder reads the buttons and packs them in place (an unchanged frame adds
// to a count) and looks at two flags (the start, the game-over screen); every second it keeps
// the truck's pose and the cargo's hash. Nothing is allocated per frame, and the run's watching
// is left to the session: the end is told by its state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"

namespace kh::app {
class SceneIndex;
}  // namespace kh::app

namespace kh::app::replay {

inline constexpr std::uint32_t kKeyframeEvery = 50;   // frames: a second headless
inline constexpr std::uint32_t kFramesAfterEnd = 60;  // as the sessions let the screen open

// What a session was started with that a replay needs again.
struct SessionSetup {
    std::uint64_t seed = 1;
    std::string adBehaviour, adNet = "online", adRevive = "decline";
    bool answerRevive = true;
};

class Recorder {
public:
    explicit Recorder(SessionSetup setup);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Around each engine frame; `dt` is the frame's length (a whole number of milliseconds).
    void BeforeStep(double dt);
    void AfterStep();
    // The session stops the run here: a recording under way ends with the state as it is.
    void Stop();

    // Without it the recorder begins by itself at each driving scene entered; with it only at
    // Begin(), which a replay calls where its recording began.
    void BeginByHand() { byHand_ = true; }
    void Begin();
    bool recording() const { return recording_; }
    // The run's truck, once its scene's first frame has spawned it.
    const TruckStats& truckStats() const { return replay_.truckStats; }

    std::function<void(const Replay&)> finished;
    std::function<void(const Keyframe&)> keyframe;  // as each is kept

    void Input(const Event& e);

private:
    void Finish();
    void Keep();
    Replay replay_;
    SessionSetup setup_;
    std::unique_ptr<SceneIndex> index_;  // the cargo, looked at every second
    FramePacker packer_;
    bool byHand_ = false;
    bool recording_ = false;
    bool ended_ = false;
    bool lent_ = false;  // the truck number was read after the scene's first frame
    std::uint32_t afterEnd_ = 0;
    int scene_ = -1;  // build index of the scene the last frame ended in
    bool driving_ = false;
    double beginTime_ = 0, startTime_ = -1, endTime_ = -1;
};

// The run's end as its state tells it: the outcome flags, the clock, the resets left, the
// game-over screen's reward and why it was lost, and the profile's counters, as JSON.
std::string EndState();

// The stats of the truck the scene spawned (all zero when there is none).
TruckStats ReadTruckStats();
// The truck's pose and the cargo pieces' poses and states as a digest and a keyframe read them.
Pose TruckPose();
// `inPlay`: only the pieces active as of the last activation change (a keyframe's look).
void ReadPieces(SceneIndex& index, std::vector<Piece>& out, bool inPlay = false);
std::uint64_t HashPieces(const std::vector<Piece>& pieces);
bool SameBits(const Pose& a, const Pose& b);

}  // namespace kh::app::replay
