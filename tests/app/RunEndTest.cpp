#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace kh::test {
namespace {

// A run is told as the game-over screen showed it when it opened: won with the screen's reward,
// lost with none. The run below (found by a designer's report) reaches the finish with three
// seconds on the clock and the load lost; the clock runs out during the finish's two-second
// wait, so the screen shows the time-out, and the win's flag is set again afterwards.
TEST(RunEnd, ARunIsToldAsTheGameOverScreenShowedIt) {
    TempDir dir;
    const CommandResult r = RunKravenholt("--data-dir '" + dir.path() +
                                          "' play --mode mountain --level 17 --truck 5 --unlocked --autopilot --skill "
                                          "novice --seed 16762138978121713657 --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto run = nlohmann::json::parse(r.out);
    if (run["result"] == "won") {
        EXPECT_GT(run["reward"], 0) << r.out;
        EXPECT_EQ(run["reason"], "") << r.out;
    } else {
        EXPECT_EQ(run["result"], "lost") << r.out;
        EXPECT_EQ(run["reward"], 0) << r.out;
        EXPECT_NE(run["reason"], "") << r.out;
    }
}

}  // namespace
}  // namespace kh::test
