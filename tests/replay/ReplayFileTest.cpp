// The replay file: what is written reads back the same, frames pack by runs, and every file
// that is not a whole replay of this format is refused with a reason, never trusted. The
// keeper's rule for a level's ghost and the ghost's path between its poses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "replay/Ghost.h"
#include "replay/Keeper.h"
#include "replay/ReplayFile.h"
#include "state/MConstants.h"
#include "state/ProfileFormat.h"
#include "state/RecordWriter.h"
#include "support/TempDir.h"

namespace {

using namespace kh::app::replay;

FrameInput Held(float gas, float steer, std::uint32_t ticks = 20) {
    FrameInput in;
    // A default FrameInput stands for a scene without its buttons, so a held frame has to say that
    // they are there.
    in.buttons = true;
    in.gas = gas;
    in.steer = steer;
    in.ticks = ticks;
    return in;
}

// A run's frames in the order a session meets them: events, then the frame they come before.
struct Frame {
    // Events come before this frame's input. A frame that has some must open a new run, even when
    // its input equals that of the frame before, or the reader could not say where in the run they
    // belong.
    std::vector<Event> events;
    FrameInput input;
};

// Gives the packer one stretch for each case it has to tell apart: a long run, an event in the
// middle of equal input, changes of steer, several events before one frame, and a change of
// buttons. The total is 300 + 1 + 3 + 1 + 60 + 1 = 366 frames.
std::vector<Frame> SampleFrames() {
    std::vector<Frame> f;
    for (int i = 0; i < 300; ++i) f.push_back({{}, Held(0.5f, 0)});
    f.push_back({{{Event::Kind::Key, 'p', {}, 0}}, Held(0.5f, 0)});  // the same input, after a key
    // The first steer is -0.25 * 0, a negative zero that compares equal to 0, so that frame joins
    // the run the key opened. Only -0.25 and -0.5 open runs of their own.
    for (int i = 0; i < 3; ++i) f.push_back({{}, Held(0.5f, -0.25f * static_cast<float>(i))});
    f.push_back({{{Event::Kind::Tap, 0, "HUD/GameOverMenu/RetryButton", 0},
                  {Event::Kind::Start, 0, {}, 0},
                  {Event::Kind::Reset, 0, {}, 0},
                  {Event::Kind::Slide, 0, "Pause/SensitivitySlider", 1.5f}},
                 Held(0, 1, 17)});
    FrameInput braking = Held(0, 1, 16);
    braking.brake = 1;
    braking.handbrake = true;
    for (int i = 0; i < 60; ++i) f.push_back({{}, braking});
    f.push_back({{}, FrameInput{}});  // the scene without its buttons
    return f;
}

// Builds a replay that the reader accepts as it stands. The refusal cases below rely on this: they
// spoil one thing in it, and the reason they get must then come from that one change.
Replay Sample() {
    Replay r;
    r.gameVersion = KH_VERSION;
    r.seed = 7;
    r.adBehaviour = "fill=all";
    r.deviceOs = "Android OS 8.1.0 / API-27";
    r.deviceMemoryMb = 2048;
    r.scene = MConstants::OffCityEnv;
    r.truckStats = {2600, 3100, 7000, 34, 70, 20, 0.55f, 127530, 5000};
    r.preFrames = 12;
    r.clock.time.time = 0.24;
    r.clock.time.frameCount = 12;
    r.clock.clockNow = 0.24;
    r.randomSeed = 7;
    r.randomDraws = 3;
    r.statics[0] = 1;
    r.profile = EncodeProfile(PlayerDataSerializeable{}, "Assembly-CSharp");
    FramePacker p;
    for (const Frame& f : SampleFrames()) {
        for (const Event& e : f.events) p.AddEvent(e);
        p.Add(f.input);
    }
    // Finish comes after the last Add, and the counts are the packer's own. The reader compares
    // frameCount with what is packed, so a number written by hand would break as soon as
    // SampleFrames changes.
    r.frames = p.Finish();
    r.frameRuns = p.runs();
    r.frameCount = p.frames();
    // The rotation holds the sine and cosine of half the angle: 0.7071 for both means a half angle
    // of 45 degrees, a turn of 90 degrees about the vertical axis.
    Pose pose{true, {1, 2, 3}, {0, 0.7071f, 0, 0.7071f}};
    // Keyframe numbers must rise, here 50 and then 100. The second one has no pose, which is valid
    // and has to survive the round trip.
    r.keyframes = {{50, 1, pose, 42}, {100, 2, {}, 43}};
    // The end of the run may not come before its frames: the reader refuses a digest that counts
    // fewer than frameCount.
    r.digest.frames = r.frameCount;
    r.digest.summary = R"({"result":"won"})";
    r.digest.runSeconds = 35.5;
    r.digest.startSeconds = 0.02f;
    r.digest.won = true;
    r.digest.truck = pose;
    r.digest.pieces = {{kPieceActive | kPieceInPlay, pose}, {0, {}}};
    return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSameAndItsFramesPlayInTheirOrder) {
    const Replay r = Sample();
    const auto bytes = EncodeReplay(r);
    const Replay back = DecodeReplay(bytes);
    // Encoding the decoded replay again compares each stored field at once. It cannot show a field
    // that the writer leaves out, so the values that matter most are also compared directly below.
    EXPECT_EQ(EncodeReplay(back), bytes);
    EXPECT_EQ(back.adBehaviour, "fill=all");
    EXPECT_EQ(back.deviceOs, r.deviceOs);
    EXPECT_EQ(back.truckStats, r.truckStats);
    EXPECT_EQ(back.clock.time.frameCount, 12);
    EXPECT_EQ(back.keyframes, r.keyframes);
    EXPECT_EQ(back.digest, r.digest);
    // Runs of the same input are one entry each: 300 + the key's frame, three steers, the
    // tapped frame, the braking, the frame without buttons.
    EXPECT_EQ(back.frameRuns, 7u);
    EXPECT_EQ(back.frameCount, 366u);
    EXPECT_LT(back.frames.size(), 120u);

    std::vector<Frame> played;
    FrameReader reader(back.frames);
    FrameInput in;
    std::uint32_t run = 0;
    std::vector<Event> events;
    // Next hands out one run at a time with the events that come before it. They go to the first
    // frame of the run only; copied to each frame, a single key press would be played as often as
    // the run is long.
    while (reader.Next(in, run, events))
        for (std::uint32_t i = 0; i < run; ++i) played.push_back({i == 0 ? events : std::vector<Event>{}, in});
    const auto want = SampleFrames();
    // The sizes must match before the loop indexes both lists, so a mismatch stops the test here.
    ASSERT_EQ(played.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(played[i].input, want[i].input) << "frame " << i;
        ASSERT_EQ(played[i].events.size(), want[i].events.size()) << "frame " << i;
        for (std::size_t e = 0; e < want[i].events.size(); ++e) {
            EXPECT_EQ(played[i].events[e].kind, want[i].events[e].kind);
            EXPECT_EQ(played[i].events[e].key, want[i].events[e].key);
            EXPECT_EQ(played[i].events[e].path, want[i].events[e].path);
            EXPECT_EQ(played[i].events[e].value, want[i].events[e].value);
        }
    }
}

// Turns a decode into text the tests can search: the reason of a ReplayError, or a fixed word when
// the bytes were accepted. Another type of exception is not caught and fails the calling test.
std::string Refusal(const std::vector<std::uint8_t>& bytes) {
    try {
        (void)DecodeReplay(bytes);
    } catch (const ReplayError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(ReplayFile, AnythingButAWholeReplayOfThisFormatIsRefusedWithItsReason) {
    const auto good = EncodeReplay(Sample());
    // Cut anywhere: refused, never read past its end.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(Refusal({good.begin(), good.begin() + static_cast<long>(n)}), "(read)") << "cut at " << n;

    auto flipped = good;
    // One changed bit keeps the length and the header as they were, so it is the checksum that has
    // to notice.
    flipped[flipped.size() / 2] ^= 0x10;
    EXPECT_NE(Refusal(flipped).find("checksum"), std::string::npos) << Refusal(flipped);
    auto other = good;
    other[0] = 'X';
    // Neither this change nor the next one renews the checksum, yet each expects its own reason: a
    // foreign or newer file should be named as such, not reported as damaged.
    EXPECT_NE(Refusal(other).find("not a replay"), std::string::npos);
    auto newer = good;
    newer[8] = 2;  // the format version follows the magic
    EXPECT_NE(Refusal(newer).find("format 2, and this kravenholt reads format 1"), std::string::npos) << Refusal(newer);

    // Files whose checksum is right but whose contents no game writes: each is refused by name.
    const struct {
        const char* what;
        // Changes a valid replay before it is encoded, so that the checksum covers the bad value
        // and the reader must find it by looking at the contents.
        std::function<void(Replay&)> spoil;
        const char* reason;
    } hostile[] = {
        {"a physics step of nothing", [](Replay& r) { r.clock.time.fixedDeltaTime = 0; }, "physics step"},
        {"more frames than packed", [](Replay& r) { r.frameCount += 1; }, "fewer than it says"},
        {"fewer frames than packed", [](Replay& r) { r.frameCount -= 1; }, "more than it says"},
        {"no profile",
         [](Replay& r) {
             r.profile = {1, 2, 3};
         },
         "profile cannot be read"},
        {"endless random draws", [](Replay& r) { r.randomDraws = 1ull << 40; }, "random draws"},
        {"no frames before the run", [](Replay& r) { r.preFrames = 0; }, "frames before the run"},
        {"a mode the game has not", [](Replay& r) { r.mode = 7; }, "mode"},
        {"a truck of negative mass", [](Replay& r) { r.truckStats.mass = -1; }, "truck stats"},
        {"a pose that is no number", [](Replay& r) { r.digest.truck.position[1] = NAN; }, "end pose"},
        {"keyframes out of order", [](Replay& r) { r.keyframes[1].frame = 50; }, "out of order"},
        {"an end before its frames", [](Replay& r) { r.digest.frames = 3; }, "does not follow"},
        {"an unknown key",
         [](Replay& r) {
             // Packs a single frame behind a key the game does not know. The counts drop to 1 and
             // the keyframes at 50 and 100 go, so that no other check has a cause to refuse the
             // file first.
             FramePacker p;
             p.AddEvent({Event::Kind::Key, 'z', {}, 0});
             p.Add(Held(0, 0));
             r.frames = p.Finish();
             r.frameRuns = r.frameCount = r.digest.frames = 1;
             r.keyframes.clear();
         },
         "unknown key"},
        {"frames cut short", [](Replay& r) { r.frames.pop_back(); }, "ends inside"},
    };
    for (const auto& h : hostile) {
        Replay r = Sample();
        h.spoil(r);
        const std::string why = Refusal(EncodeReplay(r));
        // The reason itself is compared, because a file refused on other grounds would hide that
        // the intended check is gone.
        EXPECT_NE(why.find(h.reason), std::string::npos) << h.what << ": " << why;
    }
}

// Sample with the values that the keeper's choice depends on. Mode 1 files its ghosts under
// "level", mode 2 under "mountain", and mode 0 is free drive.
Replay Won(double seconds, bool won = true, int mode = 1) {
    Replay r = Sample();
    r.mode = mode;
    r.level = 3;
    r.digest.runSeconds = seconds;
    r.digest.won = won;
    return r;
}

double KeptTime(const std::string& path) {
    const auto r = ReadReplay(path);
    // No run lasts -1 seconds, so a missing file cannot pass for a kept time.
    return r ? r->digest.runSeconds : -1;
}

TEST(ReplayKeeper, ALevelsGhostIsItsFastestWonRunAndTheRecordFileTheLastRun) {
    kh::test::TempDir dir;
    const std::string ghost = GhostPath(dir.path(), 1, 3);
    EXPECT_EQ(ghost, dir.path() + "/ghosts/level-3.replay");
    EXPECT_EQ(GhostPath(dir.path(), 2, 3), dir.path() + "/ghosts/mountain-3.replay");
    {
        // The scope ends this keeper before the next one starts, so nothing but the files carries
        // over between them.
        Keeper keeper(dir.file("last.replay"), dir.path());
        keeper.Keep(Won(40));
        keeper.Keep(Won(50));          // slower
        keeper.Keep(Won(10, false));   // lost
        keeper.Keep(Won(5, true, 0));  // free drive: no ghost
        EXPECT_EQ(keeper.RecordProblem(), "");
        EXPECT_EQ(keeper.GhostProblem(), "");
        // Of 40, 50, 10 and 5 seconds only the 40 counts: 50 is slower, 10 was lost and 5 was free
        // drive. The record file takes them all in turn and ends with the 5.
        EXPECT_EQ(KeptTime(ghost), 40);
        EXPECT_EQ(KeptTime(dir.file("last.replay")), 5) << "the record file holds the last run";
        EXPECT_FALSE(ReadReplay(GhostPath(dir.path(), 0, 3)));
    }
    // A later session knows the kept time from the file.
    Keeper later("", dir.path());
    later.Keep(Won(45));
    // Measured against the 40 on disk, 45 is slower and 30 is faster, so the ghost file ends at
    // 30.
    later.Keep(Won(30));
    EXPECT_EQ(later.GhostProblem(), "");
    EXPECT_EQ(KeptTime(ghost), 30);
}

TEST(ReplayKeeper, ARecordFileThatCannotBeWrittenSaysWhy) {
    kh::test::TempDir dir;
    Keeper keeper(dir.file("no-such-folder/run.replay"), "");
    // The folder does not exist, so the write fails. Keep does not throw; the failure is asked for
    // afterwards and must name the file.
    keeper.Keep(Won(40));
    const std::string problem = keeper.RecordProblem();
    EXPECT_NE(problem.find("the replay " + dir.file("no-such-folder/run.replay") + " was not written"),
              std::string::npos)
        << problem;
}

TEST(GhostTrack, FollowsTheKeptPosesFromTheStartPressTheShortWayRound) {
    Replay r = Sample();
    r.digest.startSeconds = 0.5f;
    auto at = [](float x, float headingDeg) {
        // Half the angle in radians, as a quaternion needs. 350 degrees gives a cosine near -1 and
        // 10 degrees one near +1, so the two rotations have opposite signs, and blending them as
        // they stand would turn the truck the long way round.
        const float h = headingDeg * 3.14159265f / 180 / 2;
        return Pose{true, {x, 0, 0}, {0, std::sin(h), 0, std::cos(h)}};
    };
    // Less the start press at 0.5, the poses lie at 1 and 3 seconds on the ghost's own clock. The
    // keyframe between them has none and must be bridged, not taken as a place.
    r.keyframes = {{50, 1.5f, at(0, 350), 0}, {100, 2.5f, {}, 0}, {150, 3.5f, at(10, 10), 0}};
    const GhostTrack track(r);
    auto box = track.At(0);  // a second after its start press it was at the first pose
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->x, 0);
    box = track.At(2);  // half way from the first kept pose to the next one it has (none at 2.5)
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x, 5, 1e-4);
    // The remainder brings the heading to within half a turn of zero, so 0 and a full turn both
    // pass. The long way round would be at 180 degrees here and fail.
    EXPECT_NEAR(std::remainder(box->heading, 2 * 3.14159265f), 0, 1e-3) << "from 350 to 10 degrees through north";
    // The world's truck: the same place, turned the short way (a quarter of the way: 355 degrees).
    const auto placed = track.PoseAt(1.5);
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->position.x, 2.5f, 1e-4);
    EXPECT_NEAR(kh::Quaternion::Angle(placed->rotation, kh::Quaternion::Euler(0, 355, 0)), 0, 0.05f);
    // Past the last pose at 3 seconds the ghost stays there. The digest's end pose, at x 1, plays
    // no part.
    box = track.At(100);
    EXPECT_FLOAT_EQ(box->x, 10) << "parked where the run ended";
    EXPECT_FALSE(GhostTrack(Replay{}).At(1)) << "no pose, no ghost";
    EXPECT_FALSE(GhostTrack(Replay{}).PoseAt(1));
}

}  // namespace
