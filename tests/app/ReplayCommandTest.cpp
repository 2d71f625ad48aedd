// Replays through the command: every level recorded and replayed as it ended, a run from the
// terminal's keys and one from the app's garage replayed headless, the committed replays (a
// change that alters how they end fails here, naming the step), a changed run parting at the
// step named, and the files that cannot be replayed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "content/Scenes.h"
#include "platform/FileIO.h"
#include "replay/ReplayFile.h"
#include "replay/ReplaySession.h"
#include "state/MConstants.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace kh::app::replay;
using kh::test::RunKravenholt;
using kh::test::RunKravenholtFed;

// The folder holds each committed recording as a .replay file beside the .keys script that made
// it; both kinds share a base name, such as careful.
const std::string kReplays = std::string(KH_TEST_DATA_DIR) + "/replays";

// A command run in this process, with what it printed.
template <class F>
std::pair<int, std::string> Quietly(F run) {
    // gtest allows one stdout capture at a time, so calls of Quietly must follow one another and
    // never nest. Only stdout is caught: what a command writes to stderr is not in the returned
    // text, which is why the tests of error messages start a process instead.
    testing::internal::CaptureStdout();
    const int code = run();
    std::fflush(stdout);
    return {code, testing::internal::GetCapturedStdout()};
}

// Replays in this process with default global options. The code is 0 when the run ends as recorded
// and 1 when it parts from the recording; the text says where.
std::pair<int, std::string> Replayed(const std::string& file) {
    kh::app::ReplayOptions o;
    o.file = file;
    return Quietly([&] { return kh::app::RunReplay({}, o); });
}

Replay Read(const std::string& path) { return DecodeReplay(kh::ReadFileCapped(path, kMaxFileBytes)); }

// The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
// closed before Write returns and can be replayed at once.
void Write(const std::string& path, const Replay& r) {
    const auto bytes = EncodeReplay(r);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

TEST(ReplayCommand, EveryLevelRecordedByTheAutopilotReplaysAsItEndedInOneProcess) {
    // Registered here because the loop asks SceneHasLevel itself, before it has run any command.
    kh::content::RegisterScenes();
    int played = 0;
    for (auto [mode, name] :
         {std::pair{GAME_MODES::LEVEL, "level"}, std::pair{GAME_MODES::MOUNTAIN_LEVELS, "mountain"}})
        for (int n = 1; n <= MConstants::MAX_LEVELS; ++n) {
            const auto scene = DrivingSceneForMode(mode, n);
            // A number without a scene, or one its scene has no level for, is skipped without a
            // failure; the count after the loop keeps the test from passing on skips alone.
            if (!scene || !kh::content::SceneHasLevel(*scene, n)) continue;
            kh::test::TempDir dir;
            kh::app::PlayOptions o;
            o.mode = name;
            o.level = n;
            o.autopilot = o.unlocked = o.json = true;
            // The trucks take turns by levels played, not by level number: the first run drives
            // truck 1, the fifth truck 5 and the sixth truck 1 again.
            o.truck = 1 + played % 5;  // the locked ones lent to the run, as --unlocked does
            o.recordFile = dir.file("run.replay");
            const auto [code, out] = Quietly([&] { return kh::app::RunPlay({dir.path()}, o); });
            ASSERT_EQ(code, 0) << name << " level " << n << "\n" << out;
            const auto [replayed, said] = Replayed(o.recordFile);
            EXPECT_EQ(replayed, 0) << name << " level " << n << "\n" << said;
            // The won run is the level's ghost too: the same replay.
            EXPECT_EQ(kh::ReadFileCapped(dir.file(std::string("ghosts/") + name + "-" + std::to_string(n) + ".replay"),
                                         kMaxFileBytes),
                      kh::ReadFileCapped(o.recordFile, kMaxFileBytes))
                << name << " level " << n;
            ++played;
        }
    // Both modes add to the one count, and a level is counted only after its run was won and its
    // replay tried.
    EXPECT_GE(played, 30);
}

// Recorded from hand-like keys (scripts/rerecord-replays, which records them again on purpose).
TEST(ReplayCommand, TheCommittedReplaysEndAsRecorded) {
    int replays = 0;
    for (const auto& f : fs::directory_iterator(kReplays)) {
        // The key scripts lie in the same folder, so the extension picks out the recordings.
        if (f.path().extension() != ".replay") continue;
        const auto [code, out] = Replayed(f.path().string());
        EXPECT_EQ(code, 0) << f.path().filename().string() << " no longer ends as recorded (if that is meant, "
                           << "scripts/rerecord-replays records it again):\n"
                           << out;
        ++replays;
    }
    // An exact count, so a deleted or unfound recording fails too. Adding one means raising this
    // number and giving the script table of the next test its entry.
    EXPECT_EQ(replays, 5);
}

// Their key scripts drive today as they drove then: the same input at every step, the same end
// (the keys, not the driver they follow, hold the buttons).
TEST(ReplayCommand, TheKeyScriptsRecordTheCommittedReplaysAgain) {
    const struct {
        const char* name;
        int level;
    } scripts[] = {{"careful", 1}, {"reckless", 1}, {"reset", 1}, {"pause", 1}, {"race", 5}};
    for (const auto& s : scripts) {
        kh::test::TempDir dir;
        kh::app::PlayOptions o;
        o.level = s.level;
        o.unlocked = o.json = true;
        o.maxGameSeconds = 300;  // as scripts/rerecord-replays runs them
        o.keysFile = kReplays + "/" + s.name + ".keys";
        o.recordFile = dir.file("again.replay");
        (void)Quietly([&] { return kh::app::RunPlay({dir.path()}, o); });
        // The play command's exit code was dropped on purpose: a script need not win. What counts
        // is the file it wrote, compared with the committed one.
        const Replay committed = Read(kReplays + "/" + s.name + ".replay"), again = Read(o.recordFile);
        // Input and end are compared apart to tell two causes from each other. Different frames
        // mean the keys were turned into other input; equal frames with a different digest mean
        // the same input now leads to another end.
        EXPECT_EQ(again.frames, committed.frames) << s.name << ": the keys pressed otherwise (if that is meant, "
                                                  << "scripts/rerecord-replays records it again)";
        EXPECT_EQ(EncodeDigest(again.digest), EncodeDigest(committed.digest))
            << s.name << " ended otherwise: " << again.digest.summary << "\nrecorded: " << committed.digest.summary;
    }
}

// The shell command's output is the game's stdin, and its sleeps, 5.5 seconds in all, space the
// keys out in real time. The moments at which keys arrive may vary between runs, so the test
// compares the replay with this recording and not with fixed numbers.
TEST(ReplayCommand, KeysFromAPipeInTheTerminalViewReplayAsRecordedHeadless) {
    kh::test::TempDir dir;
    const std::string file = dir.file("keys.replay");
    // Throttle up, a curve, the camera, a reset, a pause and its end; then the input ends.
    const auto played =
        RunKravenholtFed("play --level 1 --front terminal --record " + file + " --data-dir " + dir.path(),
                         "(printf w; sleep 1; printf wd; sleep 1; printf a; sleep 0.5; printf c; sleep 0.5; "
                         "printf r; sleep 1; printf p; sleep 1; printf p; sleep 0.5)");
    ASSERT_EQ(played.exitCode, 1) << "the input ended: the run did not\n" << played.out << played.err;
    // The reset and the pause must have happened in the played run, or the replay below would
    // prove nothing about them.
    ASSERT_NE(played.out.find("reset 1"), std::string::npos) << played.out;
    ASSERT_NE(played.out.find("PAUSED"), std::string::npos) << played.out;
    const auto replayed = RunKravenholt("play --replay " + file);
    // The played run exited with 1 as unfinished, yet its replay exits with 0: a replay's code
    // tells whether it ended as recorded, not whether the level was won.
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("reset 1"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: ended as recorded"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("summary: level mode, level 1: unfinished"), std::string::npos) << replayed.out;
}

TEST(ReplayCommand, AnAppRunFromTheGaragesPlayButtonReplaysAsRecorded) {
    kh::test::TempDir dir;
    const std::string file = dir.file("app.replay");
    const auto app =
        RunKravenholt("app --autopilot --press PlayButton,LevelCampaignButton,Level1,PlayButton --record " + file +
                      " --data-dir " + dir.path());
    ASSERT_EQ(app.exitCode, 0) << app.out << app.err;
    const auto replayed = RunKravenholt("play --replay " + file + " --json");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    // With --json the whole of stdout must be one JSON document, so any stray line printed there
    // makes the parse throw and the test fail.
    const auto j = nlohmann::json::parse(replayed.out);
    EXPECT_EQ(j["replay"]["equal"], true);
    EXPECT_EQ(j["result"], "won");
    EXPECT_NE(app.out.find(std::string("reward ") + std::to_string(j["reward"].get<int>())), std::string::npos)
        << "the app's own reward, drawn from the random numbers the menus left\n"
        << app.out;
}

// A run's frames as a session met them, to change and pack again.
struct Frame {
    // Events that come ahead of this frame's input, in order; empty for a frame without any.
    std::vector<Event> events;
    FrameInput input;
};

// Unrolls the packed runs of equal input into one entry per frame. A run of 3 with one event gives
// three frames with the same input, and only the first carries the event, so packing them again
// does not repeat it.
std::vector<Frame> Frames(const Replay& r) {
    std::vector<Frame> out;
    FrameReader reader(r.frames);
    FrameInput in;
    std::uint32_t run = 0;
    std::vector<Event> events;
    while (reader.Next(in, run, events))
        for (std::uint32_t i = 0; i < run; ++i) out.push_back({i == 0 ? events : std::vector<Event>{}, in});
    return out;
}

// The reverse of Frames: each frame's events go in before its input, and the run count is replaced
// along with the bytes so that the two agree. The digest stays as recorded, which gives a changed
// run something to part from.
void Pack(Replay& r, const std::vector<Frame>& frames) {
    FramePacker p;
    for (const Frame& f : frames) {
        for (const Event& e : f.events) p.AddEvent(e);
        p.Add(f.input);
    }
    r.frames = p.Finish();
    r.frameRuns = p.runs();
}

TEST(ReplayCommand, ARunWhoseInputWasChangedPartsFromItsRecordingAtTheStepNamed) {
    kh::test::TempDir dir;
    Replay r = Read(kReplays + "/careful.replay");
    auto frames = Frames(r);
    // Keeps the frames changed below in range and lets the recording reach past step 650, where
    // the difference is expected.
    ASSERT_GT(frames.size(), 700u);
    // Frames 600 to 609 follow the first 600 steps, so the pose still matches at step 600 and
    // differs at the next one reported, 650. At 50 steps a second, 650 steps are the 13 s of the
    // message.
    for (std::size_t i = 600; i < 610; ++i) frames[i].input.steer = 1;  // a jerk of the wheel
    Pack(r, frames);
    Write(dir.file("changed.replay"), r);
    const auto [code, out] = Replayed(dir.file("changed.replay"));
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("replay: the truck's pose parted from the recording at step 650 (13 s in; it was as recorded at "
                       "step 600)"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("won "), std::string::npos) << "it stopped where it parted\n" << out;
}

TEST(ReplayCommand, FilesThatCannotBeReplayedEndWithTwoAndTheReason) {
    kh::test::TempDir dir;
    std::ofstream(dir.file("text.replay")) << "no replay here\n";
    const auto bytes = kh::ReadFileCapped(kReplays + "/careful.replay", kMaxFileBytes);
    // The first 900 bytes keep the start of a real replay, so this is refused as cut short, while
    // the text file is refused as no replay at all.
    std::ofstream(dir.file("cut.replay"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 900);
    Replay newer = Read(kReplays + "/careful.replay");
    newer.format = 2;
    Write(dir.file("newer.replay"), newer);
    const struct {
        std::string args, message;
    } cases[] = {
        {"--replay " + dir.file("missing.replay"), "kravenholt play: cannot read the replay"},
        {"--replay " + dir.file("text.replay"), "cannot be replayed: it is not a replay"},
        {"--replay " + dir.file("cut.replay"), "cannot be replayed: it is damaged or cut short"},
        {"--replay " + dir.file("newer.replay"),
         "cannot be replayed: it is in replay format 2, and this kravenholt reads format 1 only"},
        {"--replay " + kReplays + "/careful.replay --level 2", "--level excludes --replay"},
    };
    // Run as processes because the reasons go to stderr. Code 2 sets a refused file or argument
    // apart from a replay that parted, which gives 1.
    for (const auto& c : cases) {
        const auto r = RunKravenholt("play " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
}

// A replay made by another version, or with a truck built otherwise than this game builds it,
// says so and plays (it may part; these do not, as only their headers were changed).
TEST(ReplayCommand, AReplayOfAnotherVersionOrTruckSaysSoAndPlays) {
    kh::test::TempDir dir;
    const Replay recorded = Read(kReplays + "/pause.replay");
    // Each copy differs from the recording in one header field; frames and digest stay the same,
    // so both still end as recorded and exit with 0 despite the notice on stderr.
    Replay older = recorded, heavier = recorded;
    older.gameVersion = "0.0.1";
    heavier.truckStats.mass += 100;
    Write(dir.file("old.replay"), older);
    Write(dir.file("heavier.replay"), heavier);
    const struct {
        std::string file, message;
    } cases[] = {
        {dir.file("old.replay"),
         "was recorded by kravenholt 0.0.1, this is " KH_VERSION ": a run of another version may part from it"},
        {dir.file("heavier.replay"), "drove truck 1 with " + heavier.truckStats.Text() + "; this game's truck 1 has " +
                                         recorded.truckStats.Text() + ": the run may part from it"},
    };
    for (const auto& c : cases) {
        const auto played = RunKravenholt("play --replay " + c.file);
        EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
        EXPECT_NE(played.err.find(c.message), std::string::npos) << played.err;
    }
    // Guards the heavier case: with stats left at zero its two texts would still differ by the
    // added 100, and the message would match without real values behind it.
    EXPECT_GT(recorded.truckStats.mass, 1000) << recorded.truckStats.Text();
    EXPECT_GT(recorded.truckStats.motorTorque, 0) << recorded.truckStats.Text();
    EXPECT_GT(recorded.truckStats.spring, 0) << recorded.truckStats.Text();
}

TEST(ReplayCommand, ARecordFileThatCannotBeWrittenFailsTheRunWithTheReason) {
    kh::test::TempDir dir;
    // The folder no/such is never made, so the file cannot be opened for writing.
    const auto r =
        RunKravenholt("play --autopilot --record " + dir.file("no/such/folder.replay") + " --data-dir " + dir.path());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("the replay " + dir.file("no/such/folder.replay") + " was not written"), std::string::npos)
        << r.err;
}

}  // namespace
