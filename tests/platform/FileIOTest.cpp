#include "platform/FileIO.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FileIOTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "kh-fileio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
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
        EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
}

TEST_F(FileIOTest, ReadRespectsTheCap) {
    const std::string p = Path("f");
    kh::WriteFileAtomic(p, Bytes(10, 9));
    EXPECT_EQ(kh::ReadFileCapped(p, 10).size(), 10u);
    EXPECT_THROW(kh::ReadFileCapped(p, 9), kh::FileError);
    EXPECT_THROW(kh::ReadFileCapped(Path("missing"), 9), kh::FileError);
    EXPECT_THROW(kh::ReadFileCapped(dir_, 9), kh::FileError);
}

TEST_F(FileIOTest, MoveAsideNeverOverwrites) {
    const auto when = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{6} + std::chrono::minutes{7} +
                      std::chrono::seconds{8};
    const std::string p = Path("GameState.Gd");
    kh::WriteFileAtomic(p, Bytes{1});
    EXPECT_EQ(kh::MoveAside(p, when), p + ".unreadable-20240305T060708Z");
    kh::WriteFileAtomic(p, Bytes{2});
    EXPECT_EQ(kh::MoveAside(p, when), p + ".unreadable-20240305T060708Z-2");
    EXPECT_FALSE(kh::FileExists(p));
    EXPECT_EQ(kh::ReadFileCapped(p + ".unreadable-20240305T060708Z", 10), Bytes{1});
    EXPECT_EQ(kh::ReadFileCapped(p + ".unreadable-20240305T060708Z-2", 10), Bytes{2});
    EXPECT_THROW(kh::MoveAside(p, when), kh::FileError);
}

// A writer killed at random moments leaves the old content or the new, never a mix.
TEST_F(FileIOTest, KilledWriterLeavesOneCompleteVersion) {
    const std::string p = Path("save");
    const Bytes a(5000, 0xAA), b(7000, 0xBB);
    kh::WriteFileAtomic(p, a);
    std::mt19937 rng(12345);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) kh::WriteFileAtomic(p, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Bytes got = kh::ReadFileCapped(p, 1 << 20);
        ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
    }
}

}  // namespace
