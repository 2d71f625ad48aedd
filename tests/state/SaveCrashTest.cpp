#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "state/PlayerData.h"
#include "state/PlayerDataController.h"
#include "state/ProfileFormat.h"
#include "support/TempDir.h"

namespace {

// The first-run profile takes its gold and cash from this holder's own defaults.
struct FirstRun {
    int gold;
    int cash;
};

FirstRun HolderDefaults() {
    kh::Engine engine;
    FirstRun out{};
    engine.Build([&] {
        auto& holder = kh::GameObject::Create("holder").AddComponent<PlayerData>();
        out = {holder.PlayerGold, holder.PlayerCash};
    });
    return out;
}

// The child saves records whose fields all derive from one counter, so a file that mixes
// two saves, or a torn one, shows up as an inconsistent record. Once its first save of the
// loop is on disk it says so on `saved` (a busy machine may take any time to get there).
[[noreturn]] void SaveForever(const std::string& dir, int saved) {
    kh::Log::AddSink([](std::string_view) {});  // keep the child quiet
    std::signal(SIGPIPE, SIG_IGN);              // a parent that does not listen must not end it
    kh::Engine engine;
    engine.app().persistentDataPath = dir;
    PlayerDataController* owner = nullptr;
    engine.Build([&] {
        auto& obj = kh::GameObject::Create("owner");
        auto& holder = obj.AddComponent<PlayerData>();
        for (int i = 1; i <= 5; ++i) holder.CarsList.push_back({i, 0, 0, 0, 0, 0, 0, 0, false, false});
        for (int i = 1; i <= 3; ++i) holder.envioronmentList.push_back({i, 0, false});
        owner = &obj.AddComponent<PlayerDataController>();
        owner->defaultPlayerDataObject = &obj;
    });
    for (int n = 1;; ++n) {
        auto& p = owner->playerData;
        p.PlayerGold = n;
        p.PlayerCash = n * 3;
        p.xpoints = -n;
        for (auto& c : p.CarsList) c.UpgradeLevel = n;
        // Vary the length too, so an old tail could not pass for a whole file.
        p.envioronmentList.resize(static_cast<std::size_t>(1 + n % 3), {0, n, true});
        owner->Save();
        if (n == 1) {
            (void)owner->SaveFailure();  // waits for the write
            const ssize_t told = ::write(saved, "s", 1);
            (void)told;
            ::close(saved);
        }
    }
}

bool Consistent(const PlayerDataSerializeable& p, FirstRun first) {
    const int n = p.PlayerGold;
    // Killed before the loop's first save: the first-run profile, whose cash no loop save has.
    if (n == first.gold && p.PlayerCash == first.cash) return p.CarsList.size() == 5;
    if (p.PlayerCash != n * 3 || p.xpoints != -n || p.CarsList.size() != 5) return false;
    for (auto& c : p.CarsList)
        if (c.UpgradeLevel != n) return false;
    return p.envioronmentList.size() == static_cast<std::size_t>(1 + n % 3);
}

TEST(SaveCrashSafety, AKilledSaverAlwaysLeavesAFileThatLoadsToARecordItWrote) {
    kh::test::TempDir dir;
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> delayUs(200, 30000);
    int lastGold = 0;
    bool written = false;
    const FirstRun first = HolderDefaults();
    for (int round = 0; round < 40; ++round) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            SaveForever(dir.path(), saved[1]);
        }
        ::close(saved[1]);
        // Every other round kills at a random moment from the start (perhaps before any save),
        // the others at a random moment after the loop's first save reached the disk.
        char told = 0;
        if (round % 2 == 1) {
            EXPECT_EQ(::read(saved[0], &told, 1), 1) << "round " << round << ": the child saved";
        }
        ::close(saved[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string path = dir.file("GameState.Gd");
        if (!kh::FileExists(path)) {
            EXPECT_FALSE(written) << "round " << round << ": once written, the file never goes missing";
            continue;
        }
        written = true;
        PlayerDataSerializeable p;
        ASSERT_NO_THROW(p = DecodeProfile(kh::ReadFileCapped(path, 1 << 20))) << "round " << round;
        EXPECT_TRUE(Consistent(p, first)) << "round " << round << ": gold " << p.PlayerGold;
        lastGold = p.PlayerGold;
    }
    EXPECT_TRUE(written);
    EXPECT_GT(lastGold, 0) << "the last file is one the loop wrote";
    // Each new run swept the temporaries of the killed one; at most the last one's remain, and
    // no good file was ever taken for an unreadable one.
    int temporaries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        const auto name = e.path().filename().string();
        EXPECT_TRUE(name == "GameState.Gd" || name == "kravenholt.lock" || name.starts_with("GameState.Gd.tmp-"))
            << name;
        temporaries += name.starts_with("GameState.Gd.tmp-");
    }
    EXPECT_LE(temporaries, 1);
}

}  // namespace
