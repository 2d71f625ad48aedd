/*
 * Checks that a campaign's journal can be picked up after the process was killed. Each test leaves
 * a folder in the state a kill would leave it, partly through a Journal and partly by writing
 * files behind its back, then calls Resume and compares the lines it returns and the files on
 * disk. Where there were earlier runs, a second Journal on the same folder stands for the
 * restarted process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/Journal.h"
#include "support/TempDir.h"

namespace kh::app::report {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the text is flushed and the file closed before Put returns. The
// default mode replaces the content; std::ios::app adds to its end.
void Put(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(path, std::ios::binary | std::ios::out | mode) << text;
}

std::string Get(const std::string& path) {
    std::ostringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// A campaign's runs, with the profile as the game saved it after each.
void TwoRuns(Journal& j) {
    ASSERT_TRUE(j.Resume().empty());
    Put(j.dataDir() + "/GameState.Gd", "after run 1");
    j.Append(R"({"run":1})");
    Put(j.dataDir() + "/GameState.Gd", "after run 2");
    j.Append(R"({"run":2})");
}

TEST(ReportJournal, AKilledCampaignResumesFromItsLastWholeLine) {
    test::TempDir dir;
    {
        Journal j(dir.file("c"));
        TwoRuns(j);
        // Killed in the middle of the third line, after the game had saved again.
        Put(j.dataDir() + "/GameState.Gd", "during run 3");
        // No newline ends this text, which is what marks the line as torn: Resume must return two
        // lines, not three.
        Put(j.runsPath(), R"({"run":3,"resu)", std::ios::app);
    }
    Journal again(dir.file("c"));
    EXPECT_EQ(again.Resume(), (std::vector<std::string>{R"({"run":1})", R"({"run":2})"}));
    EXPECT_EQ(Get(again.runsPath()), "{\"run\":1}\n{\"run\":2}\n") << "the torn line is cut off";
    EXPECT_EQ(Get(again.dataDir() + "/GameState.Gd"), "after run 2");
    EXPECT_FALSE(fs::exists(dir.file("c/profile-1.Gd")));
    // The next line follows on.
    again.Append(R"({"run":3})");
    EXPECT_EQ(Journal::ReadLines(again.runsPath()).size(), 3u);
}

TEST(ReportJournal, AProfileKeptForALineNeverWrittenIsDropped) {
    test::TempDir dir;
    {
        Journal j(dir.file("c"));
        TwoRuns(j);
        // Two lines are in the journal, so a profile numbered 3 has no line to belong to.
        Put(dir.file("c/profile-3.Gd"), "after run 3");  // killed before the line itself
    }
    Journal again(dir.file("c"));
    EXPECT_EQ(again.Resume().size(), 2u);
    EXPECT_EQ(Get(again.dataDir() + "/GameState.Gd"), "after run 2");
    EXPECT_FALSE(fs::exists(dir.file("c/profile-3.Gd")));
}

TEST(ReportJournal, WithoutLinesTheCampaignStartsOnAFreshFolder) {
    test::TempDir dir;
    Journal j(dir.file("c"));
    fs::create_directories(j.dataDir());
    Put(j.dataDir() + "/GameState.Gd", "left from a campaign killed before its first line");
    EXPECT_TRUE(j.Resume().empty());
    EXPECT_TRUE(fs::is_empty(j.dataDir()));
    EXPECT_FALSE(j.Done());
    j.MarkDone();
    EXPECT_TRUE(j.Done());
}

}  // namespace
}  // namespace kh::app::report
