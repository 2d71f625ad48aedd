// The commands under faults: a save that fails is reported with exit 1 and leaves the old
// file; processes on one data folder lose no change, and a lock that cannot be had stops them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/FileIO.h"
#include "support/RunCommand.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

namespace {

using kh::test::RunKravenholt;

// One way for a save to fail. apply brings it about in a folder that already holds a good save,
// reason is the system's error text that the command must pass on, and name becomes part of the
// test's name.
struct Fault {
    const char* name;
    bool (*apply)(const std::string& dir);  // false when the fault could not be set up
    const char* reason;
};

// A remount changes the flags of an existing mount and needs no source or type. It works only
// because the folder is itself a mount point.
bool ReadOnly(const std::string& dir) { return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

bool Full(const std::string& dir) { return kh::test::FillDisk(dir); }

// Without this gtest prints the raw bytes of the row, pointers included, which can differ from run
// to run.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class FailedSave : public ::testing::TestWithParam<Fault> {};

TEST_P(FailedSave, IsReportedWithExitOneAndTheOldFileStays) {
    kh::test::TempDir dir;
    const std::string d = dir.path();
    const std::string problems = kh::test::OnSmallDisk(d, [&]() -> std::string {
        std::string found;
        if (RunKravenholt("save set PlayerGold=111 --data-dir " + d).exitCode != 0 ||
            RunKravenholt("save show --promo --data-dir " + d).exitCode != 0)
            return "the first saves failed";
        const auto before = kh::ReadFileCapped(d + "/GameState.Gd", 1 << 20);
        if (!GetParam().apply(d)) return "the fault could not be set up";
        for (const char* args : {"save set PlayerGold=222", "play --autopilot --level 1", "app --press PlayButton"}) {
            const auto r = RunKravenholt(std::string(args) + " --data-dir " + d, true);
            if (r.exitCode != 1) found += std::string(args) + ": exit " + std::to_string(r.exitCode) + "; ";
            if (r.out.find("the profile was not saved: ") == std::string::npos ||
                r.out.find(GetParam().reason) == std::string::npos)
                found += std::string(args) + " did not say why: " + r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0) + "; ";
        }
        if (kh::ReadFileCapped(d + "/GameState.Gd", 1 << 20) != before) found += "the file changed; ";
        const auto shown = RunKravenholt("save show --data-dir " + d);
        if (shown.exitCode != 0 || nlohmann::json::parse(shown.out)["PlayerGold"] != 111)
            found += "save show: " + shown.out.substr(0, 200);
        return found;
    });
    if (problems == "SKIP") GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(problems, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave,
                         ::testing::Values(Fault{"read_only_folder", ReadOnly, "Read-only file system"},
                                           Fault{"full_disk", Full, "No space left on device"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Four commands that each set a field, started together on one folder: each waits for the
// one before it, then changes what that one saved.
std::string SetAtOnce(const std::string& dir, const std::vector<std::string>& assignments) {
    const std::string exe = std::string("'") + KH_KRAVENHOLT_EXE + "'";
    std::string cmd, codes = "echo";
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const std::string n = std::to_string(i);
        cmd += exe + " save set " + assignments[i] + " --data-dir " + dir + " >/dev/null 2>&1 & p" + n + "=$!; ";
        codes += " $r" + n;
    }
    for (std::size_t i = 0; i < assignments.size(); ++i)
        cmd += "wait $p" + std::to_string(i) + "; r" + std::to_string(i) + "=$?; ";
    std::FILE* p = ::popen((cmd + codes).c_str(), "r");
    if (!p) return "no shell";
    char out[64] = {};
    const bool read = std::fgets(out, sizeof out, p) != nullptr;
    ::pclose(p);
    return read ? out : "no answer";
}

TEST(SaveCommandConcurrency, FourProcessesAtOnceLoseNoChange) {
    kh::test::TempDir dir;
    ASSERT_EQ(RunKravenholt("save show --data-dir " + dir.path()).exitCode, 0);
    for (int round = 1; round <= 4; ++round) {
        const std::string n = std::to_string(round);
        EXPECT_EQ(SetAtOnce(dir.path(),
                            {"PlayerGold=" + n, "PlayerCash=" + n + "7", "Rank=" + n + "8", "xpoints=" + n + "9"}),
                  "0 0 0 0\n")
            << "round " << round;
        const auto j = nlohmann::json::parse(RunKravenholt("save show --data-dir " + dir.path()).out);
        EXPECT_EQ(j["PlayerGold"], round) << "round " << round;
        EXPECT_EQ(j["PlayerCash"], round * 10 + 7) << "round " << round;
        EXPECT_EQ(j["Rank"], round * 10 + 8) << "round " << round;
        EXPECT_EQ(j["xpoints"], round * 10 + 9) << "round " << round;
    }
}

// A lock file that is there but cannot be taken (a folder of that name) stops every change:
// going on without it would let them overwrite each other.
TEST(SaveCommandConcurrency, ALockFileThatCannotBeUsedStopsEveryChange) {
    kh::test::TempDir dir;
    ASSERT_EQ(RunKravenholt("save set PlayerGold=5 --data-dir " + dir.path()).exitCode, 0);
    const auto before = kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20);
    std::filesystem::remove(dir.file("kravenholt.lock"));
    std::filesystem::create_directory(dir.file("kravenholt.lock"));
    EXPECT_EQ(SetAtOnce(dir.path(), {"PlayerGold=1", "PlayerCash=2", "Rank=3", "xpoints=4"}), "1 1 1 1\n");
    const auto r = RunKravenholt("save set PlayerGold=6 --data-dir " + dir.path(), true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("the profile was not saved: cannot open the lock file " + dir.file("kravenholt.lock")),
              std::string::npos)
        << r.out;
    EXPECT_EQ(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20), before);
}

// A process that keeps the folder longer than the wait: every command that would save stops,
// naming the folder, before it shows or tries anything (the app's trial of its presses too);
// a look at the profile shows the file as last saved.
TEST(SaveCommandConcurrency, AFolderHeldByAnotherProcessIsRefusedByNameAndStillShown) {
    kh::test::TempDir dir;
    ASSERT_EQ(RunKravenholt("save set PlayerGold=5 --data-dir " + dir.path()).exitCode, 0);
    const auto before = kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20);
    const int held = ::open(dir.file("kravenholt.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string inUse = "the data folder " + dir.path() + " is in use by another process";
    const struct {
        const char* args;
        int exitCode;
        std::string said;
    } cases[] = {
        {"save set PlayerGold=6", 1, "the profile was not saved: " + inUse},
        {"save reset --yes", 1, inUse + "; " + dir.file("GameState.Gd") + " is kept"},
        {"save show", 0, "\"PlayerGold\": 5"},
        {"play --autopilot", 1, "the profile was not saved: " + inUse},
        {"app", 1, "the profile was not saved: " + inUse},
        {"app --press PlayButton", 1, "the profile was not saved: " + inUse},
        {"app --press Nowhere", 1, "the profile was not saved: " + inUse},
    };
    for (const auto& c : cases) {
        const auto r = RunKravenholt(std::string(c.args) + " --data-dir " + dir.path(), true);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("=== UIScene"), std::string::npos) << c.args << ": nothing is shown\n" << r.out;
    }
    ::close(held);
    EXPECT_EQ(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20), before);
}

}  // namespace
