#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace kh::test {
namespace {

namespace fs = std::filesystem;

// The finish starts a two-second wait for the win; a clock that runs out within it ends the run
// as a time-out, and the game-over screen shows the loss and pays nothing. The summary tells the
// run as the screen showed it, though the win's flag is set once the wait is over.
TEST(RunEnd, AWinCutShortByTheClockIsTheLossTheScreenShows) {
    TempDir dir;
    const std::string play = "play --mode level --level 2 --unlocked --autopilot --json --seed 1";
    const CommandResult first = RunKravenholt("--data-dir '" + dir.file("first") + "' " + play);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto won = nlohmann::json::parse(first.out);
    ASSERT_EQ(won["result"], "won");

    // The same course with a clock that runs out a second after the finish was reached.
    const std::string content = dir.file("content");
    fs::copy(KH_CONTENT_DIR, content, fs::copy_options::recursive);
    const std::string file = content + "/data/offroad_levels.json";
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    auto data = nlohmann::json::parse(text.str());
    for (auto& l : data["levels"])
        if (l["number"] == 2) {
            ASSERT_EQ(l["isTimedMission"], true);
            l["time"] = won["gameSeconds"].get<double>() - 1;
        }
    std::ofstream(file) << data.dump(2);

    const CommandResult late =
        RunKravenholt("--content-dir '" + content + "' --data-dir '" + dir.file("late") + "' " + play);
    ASSERT_EQ(late.exitCode, 0) << late.err;
    const auto lost = nlohmann::json::parse(late.out);
    EXPECT_EQ(lost["result"], "lost");
    EXPECT_EQ(lost["ending"], "time over");
    EXPECT_EQ(lost["reason"], "TIME OVER!");
    EXPECT_EQ(lost["reward"], 0);
    EXPECT_EQ(lost["unlock"]["currentSelectLevel"], 2) << "the screen moved no selection on";
}

}  // namespace
}  // namespace kh::test
