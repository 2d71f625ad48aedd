#pragma once
// A replay: how one run was set up, where it started, the player's input at every frame and
// how it ended. Its file is small, binary and versioned (ReplayFile.cpp has the layout); a
// damaged or hostile file is refused with ReplayError, never trusted.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/AppRunState.h"
#include "platform/Engine.h"

namespace kh::app::replay {

// The replay format this build writes; it reads this one only.
inline constexpr std::uint32_t kFormatVersion = 1;
// Far above a real replay (15 minutes by hand are some hundreds of kilobytes).
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr std::uint32_t kMaxFrames = 1u << 22;   // 23 hours at 50 frames a second
inline constexpr std::uint32_t kMaxFrameTicks = 60000;  // a frame of a minute, in milliseconds

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the player did before one frame, besides holding the driving buttons.
struct Event {
    enum class Kind : std::uint8_t {
        Key = 1,    // a key of the driving (KeyboardDriver::Action: reset, pause, resume, retry, exit, camera)
        Tap = 2,    // a widget tapped, by its path of object names
        Start = 3,  // the start panel's start (ReadyToGO::StartGame, as the session presses it)
        Reset = 4,  // the truck reset, pressed as a stuck player would (TruckSpawnManager::ResetCar)
        Slide = 5,  // a slider set to a value
    };
    Kind kind = Kind::Key;
    char key = 0;
    std::string path;
    float value = 0;
};

// The driving buttons as the truck reads them in a frame, and the frame's length.
struct FrameInput {
    bool buttons = false;  // the scene had its driving buttons
    float gas = 0, brake = 0, steer = 0;
    bool handbrake = false;
    std::uint32_t ticks = 20;  // milliseconds: the frame is ticks / 1000.0 seconds
    bool operator==(const FrameInput&) const = default;
};

struct Pose {
    bool present = false;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};  // x, y, z, w
    bool operator==(const Pose&) const = default;
};

// Every second of the run: the truck, and a hash over every cargo piece's pose and state.
struct Keyframe {
    std::uint32_t frame = 0;  // the frames run before it
    float seconds = 0;        // game time since the recording began
    Pose truck;
    std::uint64_t cargo = 0;
    bool operator==(const Keyframe&) const = default;
};

struct Piece {
    std::uint8_t state = 0;  // kPieceActive, kPieceInPlay, kPieceMoving
    Pose pose;
    bool operator==(const Piece&) const = default;
};
inline constexpr std::uint8_t kPieceActive = 1, kPieceInPlay = 2, kPieceMoving = 4;

// The driving truck as the run had it (the trucks' design file makes them): its body's mass,
// its controller's torques, steering and top speeds, its wheels' size and springs.
struct TruckStats {
    float mass = 0, motorTorque = 0, brakeTorque = 0, steerAngle = 0, topSpeedKmh = 0, reverseKmh = 0;
    float wheelRadius = 0, spring = 0, damper = 0;
    bool operator==(const TruckStats&) const = default;
    // "mass 2600 kg, motor 2600 N m, ..." for a message.
    std::string Text() const;
};

struct Digest {
    std::uint32_t frames = 0;
    std::string summary;      // the run's summary as its JSON
    double runSeconds = 0;    // from the start press to the end (the summary's gameSeconds)
    float startSeconds = -1;  // game time of the start press since the recording began; -1 none
    bool won = false;
    Pose truck;
    std::vector<Piece> pieces;
    bool operator==(const Digest&) const = default;
};

struct Replay {
    std::uint32_t format = kFormatVersion;
    std::string gameVersion;
    // How the session was set up.
    std::uint64_t seed = 1;
    std::string adBehaviour, adNet = "online", adRevive = "decline";
    bool answerRevive = true;  // the session answered the revive offer (headless), not the player
    std::string deviceOs;
    std::int64_t deviceMemoryMb = 0;
    // Where the run started: the first frame of its driving scene.
    std::int32_t mode = 1, level = 1, truck = 1;
    TruckStats truckStats;  // as it was spawned for the run
    std::string scene;
    std::uint64_t preFrames = 0;
    Engine::FrameClock clock;
    std::uint64_t randomSeed = 0, randomDraws = 0;
    content::RunStatics statics{};
    std::vector<std::uint8_t> profile;  // the save file's stream of the profile then
    // The run: its frames packed (FramePacker), a keyframe a second, the end.
    std::vector<std::uint8_t> frames;
    std::uint32_t frameRuns = 0, frameCount = 0;
    std::vector<Keyframe> keyframes;
    Digest digest;
};

std::vector<std::uint8_t> EncodeReplay(const Replay& r);
// ReplayError with the reason on anything that is not a whole replay of this format. Without
// `whole` its profile and frames are only stepped over, not read (for a look at its end).
Replay DecodeReplay(std::span<const std::uint8_t> bytes, bool whole = true);
// What the file ends with, over everything before it: FNV-1a over 64-bit words (as this
// machine lays them out: little-endian) and then the bytes left.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes);
// The digest's bytes as the file holds them: two ends are alike when these are.
std::vector<std::uint8_t> EncodeDigest(const Digest& d);

// The frames' packed form, written in place as the run goes (no allocation per frame once
// reserved): one entry per run of frames with the same input, the events before its first.
class FramePacker {
public:
    void Reserve(std::size_t bytes);
    void Clear();
    void AddEvent(const Event& e);  // before the next frame
    void Add(const FrameInput& in);
    // Closes the last run; the packed bytes, their runs and frames.
    const std::vector<std::uint8_t>& Finish();
    std::uint32_t runs() const { return runs_; }
    std::uint32_t frames() const { return frames_; }

private:
    void Close();
    std::vector<std::uint8_t> bytes_, events_, openEvents_;
    std::uint32_t eventCount_ = 0, openEventCount_ = 0;
    FrameInput last_, open_;
    std::uint32_t openRun_ = 0;
    std::uint32_t runs_ = 0, frames_ = 0;
};

// Reads packed frames back, one run at a time.
class FrameReader {
public:
    explicit FrameReader(std::span<const std::uint8_t> packed) : bytes_(packed) {}
    // The next run's input and length, its events in `events` (replaced); false at the end.
    // ReplayError on bytes that are no packed frames.
    bool Next(FrameInput& input, std::uint32_t& run, std::vector<Event>& events);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    FrameInput last_;
};

}  // namespace kh::app::replay
