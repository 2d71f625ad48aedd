/*
 * Exercises the file functions against a real folder: atomic replacement, capped reads, the sweep
 * of leftover temporaries, the folder lock and moving a file aside. Tests get a new temporary
 * folder from the fixture and often judge the result by listing it, because a forgotten temporary
 * shows up there as an extra name. Failures are produced with real obstacles, with an injected
 * errno, or with a forked process that is refused or killed. The injected errno stays in force
 * until it is set back to 0.
 */
#include "platform/FileIO.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives a test its own folder and removes it afterwards, so file names can repeat from test to
// test.
class FileIOTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place with a unique ending, so it needs a writable
        // string, and dir_ is copied from it after the call.
        std::string t = (fs::temp_directory_path() / "kh-fileio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw for file system errors, so a failed
        // cleanup does not fail the test.
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Sorted because directory iteration has no fixed order. Subfolders are listed by name but not
    // entered.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string dir_;
};

TEST_F(FileIOTest, AtomicWriteReplacesAndLeavesNoTemporary) {
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1, 2, 3});
    // Shorter than the first content, so a leftover third byte would show.
    kh::WriteFileAtomic(p, Bytes{4, 5});
    EXPECT_EQ(kh::ReadFileCapped(p, 100), (Bytes{4, 5}));
    EXPECT_EQ(Names(), std::vector<std::string>{"GameState.Gd"});
}

TEST_F(FileIOTest, FailedReplaceKeepsTheOldEntryAndRemovesTheTemporary) {
    const std::string p = Path("taken");
    fs::create_directory(p);
    kh::WriteFileAtomic(p + "/inner", Bytes{7});  // a non-empty folder cannot be renamed over
    try {
        kh::WriteFileAtomic(p, Bytes{1});
        FAIL() << "replacing a folder succeeded";
    } catch (const kh::FileError& e) {
        // The error has to carry both the path and the system's reason, so a failed save can be
        // understood from its message alone.
        EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
    EXPECT_EQ(kh::ReadFileCapped(p + "/inner", 10), Bytes{7});
}

TEST_F(FileIOTest, WriteIntoAMissingFolderNamesThePath) {
    const std::string p = Path("no/such/GameState.Gd");
    try {
        kh::WriteFileAtomic(p, Bytes{1});
        FAIL();
    } catch (const kh::FileError& e) {
        // The full path is expected in the message, and the missing folders are not created on the
        // way.
        EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
}

TEST_F(FileIOTest, ReadRespectsTheCap) {
    const std::string p = Path("f");
    kh::WriteFileAtomic(p, Bytes(10, 9));
    // The cap is inclusive: ten bytes pass with a cap of 10 and are refused with 9.
    EXPECT_EQ(kh::ReadFileCapped(p, 10).size(), 10u);
    EXPECT_THROW(kh::ReadFileCapped(p, 9), kh::FileTooLargeError);
}

// What is not a regular file is refused as unreadable, not as too large, and a FIFO with no
// writer does not hold the open (this test would hang).
TEST_F(FileIOTest, ReadOpensOnlyRegularFilesAndNeverBlocks) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    const std::pair<std::string, const char*> cases[] = {
        {Path("fifo"), "not a regular file"}, {dir_, "not a regular file"}, {Path("missing"), "No such file"}};
    for (const auto& [path, message] : cases) {
        try {
            kh::ReadFileCapped(path, 100);
            ADD_FAILURE() << path << " was read";
        } catch (const kh::FileTooLargeError& e) {
            // This handler stands before the general one, so that a refusal for size counts as a
            // failure instead of being judged by its message.
            ADD_FAILURE() << path << ": " << e.what();
        } catch (const kh::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // FileExists is wider than what can be read: a FIFO counts as existing. A path below a missing
    // folder gives false and does not throw.
    EXPECT_TRUE(kh::FileExists(Path("fifo")));
    EXPECT_FALSE(kh::FileExists(Path("missing/below")));
}

TEST_F(FileIOTest, AtomicWriteKeepsThePermissionBitsAndWritesThroughLinksToTheirTarget) {
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1});
    // Set by hand between the two writes. An atomic write puts a new file in place of the old one,
    // so the bits survive only if they are carried over.
    ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
    kh::WriteFileAtomic(p, Bytes{2});
    EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A relative link in another folder, through a second link, and one whose target is missing.
    fs::create_directory(Path("elsewhere"));
    // A relative link is resolved from the folder it lies in. links/GameState.Gd leads to
    // elsewhere/hop, and that one back up to the file p, so the write of 3 has to land in p.
    fs::create_symlink("../GameState.Gd", Path("elsewhere/hop"));
    fs::create_directory(Path("links"));
    fs::create_symlink("../elsewhere/hop", Path("links/GameState.Gd"));
    fs::create_symlink("../elsewhere/new.Gd", Path("links/dangling.Gd"));
    kh::WriteFileAtomic(Path("links/GameState.Gd"), Bytes{3});
    kh::WriteFileAtomic(Path("links/dangling.Gd"), Bytes{4});
    // Renaming a temporary over the link's own path would turn the link into a plain file; these
    // checks rule that out.
    EXPECT_TRUE(fs::is_symlink(Path("links/GameState.Gd")));
    EXPECT_TRUE(fs::is_symlink(Path("elsewhere/hop")));
    EXPECT_TRUE(fs::is_symlink(Path("links/dangling.Gd")));
    EXPECT_EQ(kh::ReadFileCapped(p, 10), Bytes{3});
    EXPECT_EQ(kh::ReadFileCapped(Path("elsewhere/new.Gd"), 10), Bytes{4});
    EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The listing covers the top folder, where a temporary of p would lie, but not the two
    // subfolders.
    EXPECT_EQ(Names(), (std::vector<std::string>{"GameState.Gd", "elsewhere", "links"})) << "no temporary left";
}

// Root saving a user's file (a run with sudo) leaves it that user's, with its bits: a root-owned
// 0600 file would lock its owner out of the profile.
TEST_F(FileIOTest, AtomicWriteByRootKeepsTheFilesOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save a file of another user's";
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1});
    // User and group get different numbers, so mixing them up would be noticed.
    ASSERT_EQ(::chown(p.c_str(), 65534, 65533), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
    kh::WriteFileAtomic(p, Bytes{2});
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    // The mask drops the file type from st_mode and keeps the permission bits together with
    // setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(kh::ReadFileCapped(p, 10), Bytes{2});
}

TEST_F(FileIOTest, AnInjectedWriteFailureLeavesTheOldFileAndNoTemporary) {
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1, 2});
    kh::InjectWriteFailure(ENOSPC);
    // Turns the outcome into text, so that a FileError does not leave the test before the
    // injection is switched off. A write that went through returns "succeeded" and fails the
    // search for the reason.
    const auto noSpace = [](const auto& write) {
        try {
            write();
            return std::string("succeeded");
        } catch (const kh::FileError& e) {
            return std::string(e.what());
        }
    };
    const std::string atomic = noSpace([&] { kh::WriteFileAtomic(p, Bytes{3}); });
    const std::string append = noSpace([&] { kh::AppendToFile(Path("log"), "line\n"); });
    // Switched off before the checks, because the setting would also hit writes made after this
    // test.
    kh::InjectWriteFailure(0);
    EXPECT_NE(atomic.find("No space left on device"), std::string::npos) << atomic;
    EXPECT_NE(append.find("No space left on device"), std::string::npos) << append;
    EXPECT_EQ(kh::ReadFileCapped(p, 10), (Bytes{1, 2}));
    // "log" is there although the append failed: the file had been created by the time its write
    // was refused.
    EXPECT_EQ(Names(), (std::vector<std::string>{"GameState.Gd", "log"}));
}

// A live writer keeps its temporary locked; a killed one's temporary is free and goes.
TEST_F(FileIOTest, TheSweepRemovesOnlyTemporariesWhoseWriterIsGone) {
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1});
    { std::ofstream(Path("GameState.Gd.tmp-99999-0")) << "killed"; }
    { std::ofstream(Path("Promodata.Gd.tmp-99999-0")) << "another file's"; }
    // Plays the live writer. An flock lock belongs to the opened file, not to the process, so the
    // sweep meets it as a foreign lock even though both run in this process.
    const int live = ::open(Path("GameState.Gd.tmp-99999-1").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    kh::RemoveAbandonedTemporaries(p);
    // Besides the locked temporary, the one of Promodata.Gd stays, although nobody holds it: the
    // sweep is limited to names that begin with the given file's.
    EXPECT_EQ(Names(), (std::vector<std::string>{"GameState.Gd", "GameState.Gd.tmp-99999-1", "Promodata.Gd.tmp-99999-0"}));
    ::close(live);
    // Closing the descriptor released the lock, so the same temporary now counts as abandoned.
    kh::RemoveAbandonedTemporaries(p);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GameState.Gd", "Promodata.Gd.tmp-99999-0"}));
}

// Handles in one process share the lock; another process waits, then is refused by name.
TEST_F(FileIOTest, TheFolderLockIsSharedWithinAProcessAndRefusesAnother) {
    auto first = kh::FolderLock::Acquire(dir_, std::chrono::milliseconds(0));
    // The other spelling of the folder must yield the same handle, so the comparison is by the
    // folder meant and not by the text of the path.
    EXPECT_EQ(kh::FolderLock::Acquire(dir_ + "/.", std::chrono::milliseconds(0)), first);
    const auto otherProcess = [&] {
        // The child answers through its exit code: 0 for a lock obtained, 1 for a refusal that
        // names the folder, 3 for one that does not, 4 for another exception. It inherits a copy
        // of the parent's handle and must be refused all the same.
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                kh::FolderLock::Acquire(dir_, std::chrono::milliseconds(100));
                ::_exit(0);
            } catch (const kh::FolderBusyError& e) {
                ::_exit(std::string(e.what()).find(dir_) != std::string::npos ? 1 : 3);
            } catch (...) {
                ::_exit(4);
            }
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal has no exit code; -1 matches neither expected answer.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(otherProcess(), 1) << "refused, naming the folder";
    // The handle from the comparison above was a temporary and is already gone, so this one is the
    // last.
    first.reset();
    EXPECT_EQ(otherProcess(), 0) << "free once the last handle is gone";
}

TEST_F(FileIOTest, MoveAsideNeverOverwrites) {
    // A fixed moment makes the names predictable: 06:07:08 becomes T060708Z in the ending.
    const auto when = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{6} + std::chrono::minutes{7} +
                      std::chrono::seconds{8};
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1});
    EXPECT_EQ(kh::MoveAside(p, when), p + ".unreadable-20240305T060708Z");
    kh::WriteFileAtomic(p, Bytes{2});
    // Same file and same second, so the plain name is taken and the second copy gets "-2". Both
    // contents are read back below.
    EXPECT_EQ(kh::MoveAside(p, when), p + ".unreadable-20240305T060708Z-2");
    EXPECT_FALSE(kh::FileExists(p));
    EXPECT_EQ(kh::ReadFileCapped(p + ".unreadable-20240305T060708Z", 10), Bytes{1});
    EXPECT_EQ(kh::ReadFileCapped(p + ".unreadable-20240305T060708Z-2", 10), Bytes{2});
    // The file has been moved away, so there is nothing left to move, and that is an error.
    EXPECT_THROW(kh::MoveAside(p, when), kh::FileError);
}

// A writer killed at random moments leaves the old content or the new, never a mix.
TEST_F(FileIOTest, KilledWriterLeavesOneCompleteVersion) {
    const std::string p = Path("save");
    // The two versions differ in length as well as in their bytes, so a cut-off file and a mixed
    // one are both recognised.
    const Bytes a(5000, 0xAA), b(7000, 0xBB);
    kh::WriteFileAtomic(p, a);
    // The fixed seed repeats the same delays in each run; where the kill lands in a write still
    // depends on scheduling.
    std::mt19937 rng(12345);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never returns, so the child does not run on into the rest of the test. It starts
            // with b at i = 0 and then alternates.
            for (int i = 0;; ++i) kh::WriteFileAtomic(p, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been killed and waited for, so nothing writes during this read. The cap of
        // 1,048,576 bytes is far above the 7000 of the larger version.
        const Bytes got = kh::ReadFileCapped(p, 1 << 20);
        ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
    }
}

}  // namespace
