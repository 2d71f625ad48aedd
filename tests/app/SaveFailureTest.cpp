// The commands under faults: a save that fails is reported with exit 1 and leaves the old
// file; two processes on one data folder lose no change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/FileIO.h"
#include "support/InChild.h"
#include "support/RunCommand.h"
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

// Writes until the file system takes no more, so it belongs only on a small one: 512k holds at
// most 128 of these 4096-byte blocks.
bool Full(const std::string& dir) {
    std::FILE* f = std::fopen((dir + "/filler").c_str(), "wb");
    if (!f) return false;
    const std::vector<char> block(4096, 'x');
    // A count below the block size is the sign that the disk is full, and the only way out of the
    // loop.
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
    return true;
}

// Without this gtest prints the raw bytes of the row, pointers included, which can differ from run
// to run.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class FailedSave : public ::testing::TestWithParam<Fault> {};

// On a small tmpfs of its own, in a mount namespace of the child's own (nothing outside sees
// it, and it goes with the child).
TEST_P(FailedSave, IsReportedWithExitOneAndTheOldFileStays) {
    kh::test::TempDir dir;
    const std::string d = dir.path();
    // The checks run in a child process, where a failed EXPECT would not reach this test's result,
    // so problems are gathered as text and compared with "" at the end.
    const std::string problems = kh::test::InChild([&]() -> std::string {
        // A new namespace starts with shared mounts still linked to the old one. They are made
        // private first, or the tmpfs mounted next could appear outside.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=512k") != 0)
            return "SKIP";
        std::string found;
        // The good save must come before the fault. Its 111 is what the file still has to hold
        // after both commands have failed to write.
        if (RunKravenholt("save set PlayerGold=111 --data-dir " + d).exitCode != 0) return "the first save failed";
        const auto before = kh::ReadFileCapped(d + "/GameState.Gd", 1 << 20);
        if (!GetParam().apply(d)) return "the fault could not be set up";
        // An edit and a played run reach the save by different commands, and both must report the
        // failure.
        for (const char* args : {"save set PlayerGold=222", "play --autopilot --level 1"}) {
            const auto r = RunKravenholt(std::string(args) + " --data-dir " + d, true);
            if (r.exitCode != 1) found += std::string(args) + ": exit " + std::to_string(r.exitCode) + "; ";
            // Checking the reason as well as the message keeps a save that failed for some other
            // cause from passing.
            if (r.out.find("the profile was not saved: ") == std::string::npos ||
                r.out.find(GetParam().reason) == std::string::npos)
                found += std::string(args) + " did not say why: " + r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0) + "; ";
        }
        if (kh::ReadFileCapped(d + "/GameState.Gd", 1 << 20) != before) found += "the file changed; ";
        const auto shown = RunKravenholt("save show --data-dir " + d);
        // Reading must still work under the fault, since show has nothing to write when the file
        // exists.
        if (shown.exitCode != 0 || nlohmann::json::parse(shown.out)["PlayerGold"] != 111)
            found += "save show: " + shown.out.substr(0, 200);
        ::umount2(d.c_str(), MNT_DETACH);
        return found;
    });
    // Missing privileges say nothing about the program, so the test is skipped instead of failed.
    if (problems == "SKIP") GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(problems, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave,
                         ::testing::Values(Fault{"read_only_folder", ReadOnly, "Read-only file system"},
                                           Fault{"full_disk", Full, "No space left on device"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Two commands started together on one folder: the second waits for the first, then works
// on what the first saved.
TEST(SaveCommandConcurrency, TwoProcessesAtOnceLoseNeitherChange) {
    kh::test::TempDir dir;
    // Creates the file first, so both commands of every round start from an existing save.
    ASSERT_EQ(RunKravenholt("save show --data-dir " + dir.path()).exitCode, 0);
    const std::string exe = std::string("'") + KH_KRAVENHOLT_EXE + "'";
    for (int round = 1; round <= 8; ++round) {
        // The shell starts both commands in the background, then waits for each by its process
        // number and prints the two exit codes. The values change each round, 3 and 21 in round 3,
        // so a command that wrote back what it had loaded before the other's save would restore an
        // old number and be caught.
        const std::string cmd = exe + " save set PlayerGold=" + std::to_string(round) + " --data-dir " + dir.path() +
                                " >/dev/null 2>&1 & a=$!; " + exe + " save set PlayerCash=" + std::to_string(round * 7) +
                                " --data-dir " + dir.path() + " >/dev/null 2>&1 & b=$!; wait $a; ra=$?; wait $b; echo $ra $?";
        std::FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char codes[32] = {};
        ASSERT_NE(std::fgets(codes, sizeof codes, p), nullptr);
        ::pclose(p);
        EXPECT_STREQ(codes, "0 0\n") << "round " << round;
        const auto j = nlohmann::json::parse(RunKravenholt("save show --data-dir " + dir.path()).out);
        EXPECT_EQ(j["PlayerGold"], round) << "round " << round;
        EXPECT_EQ(j["PlayerCash"], round * 7) << "round " << round;
    }
}

// A process that keeps the folder longer than the wait: the command stops, naming the folder.
TEST(SaveCommandConcurrency, AFolderHeldByAnotherProcessIsRefusedByName) {
    kh::test::TempDir dir;
    ASSERT_EQ(RunKravenholt("save set PlayerGold=5 --data-dir " + dir.path()).exitCode, 0);
    const auto before = kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20);
    // Opened without O_CREAT, so this relies on the set above having left the lock file. O_CLOEXEC
    // keeps the descriptor out of the spawned command, which would otherwise share this lock.
    const int held = ::open(dir.file("kravenholt.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock must stay held until the command has given up, so the descriptor is closed only
    // after this returns.
    const auto r = RunKravenholt("save set PlayerGold=6 --data-dir " + dir.path(), true);
    ::close(held);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("the profile was not saved: the data folder " + dir.path() + " is in use by another process"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20), before);
}

}  // namespace
