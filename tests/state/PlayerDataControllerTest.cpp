#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "promo/PromoData.h"
#include "promo/PromoDataController.h"
#include "promo/PromoFormat.h"
#include "state/PlayerData.h"
#include "state/PlayerDataController.h"
#include "state/ProfileFormat.h"
#include "state/RecordWriter.h"
#include "support/InChild.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file of the data folder as it is once the saves handed to the writers are written.
std::vector<std::uint8_t> OnDisk(const std::string& path) {
    kh::state::RecordWriter::WaitForAll();
    return kh::ReadFileCapped(path, 1 << 20);
}

bool ExistsOnDisk(const std::string& path) {
    kh::state::RecordWriter::WaitForAll();
    return fs::exists(path);
}

// One app run: an engine on the data folder with a profile owner built from `holder`.
struct AppRun {
    kh::Engine engine;
    PlayerDataController* owner = nullptr;

    AppRun(const std::string& dir, int trucks, int gold, int cash) {
        engine.app().persistentDataPath = dir;
        engine.Build([&] {
            auto& obj = kh::GameObject::Create("PlayerDataController");
            auto& holder = obj.AddComponent<PlayerData>();
            holder.PlayerGold = gold;
            holder.PlayerCash = cash;
            for (int i = 1; i <= trucks; ++i)
                holder.CarsList.push_back({i, i * 1000, i * 500, 0, 0.1f * i, 0.2f, 0.3f, 0.4f, i > 1, i == 2});
            for (int i = 1; i <= 3; ++i) holder.envioronmentList.push_back({i, i * 700, i == 2});
            owner = &obj.AddComponent<PlayerDataController>();
            owner->defaultPlayerDataObject = &obj;
        });
    }
    PlayerDataSerializeable& data() { return owner->playerData; }
};

TEST(PlayerDataController, FirstRunBuildsTheProfileFromTheHoldersAndSavesAtOnce) {
    kh::test::TempDir dir;
    kh::LogCapture cap;
    AppRun run(dir.path(), 4, 321, 654);
    const auto& p = run.data();
    EXPECT_EQ(PlayerDataController::Instance.get(), run.owner);
    EXPECT_EQ(p.CarsList.size(), 4u);
    EXPECT_EQ(p.envioronmentList.size(), 3u);
    EXPECT_EQ(p.PlayerGold, 321);
    EXPECT_EQ(p.PlayerCash, 654);
    EXPECT_EQ(p.Rank, 1);
    EXPECT_EQ(p.CurrentSelectedVehicle, 1);
    EXPECT_TRUE(p.isSoundOn);
    EXPECT_FLOAT_EQ(p.SensivityValue, 1.0f);
    EXPECT_FLOAT_EQ(p.BestTime, 500000.0f);
    EXPECT_EQ(p.CarsList[1], (PlayerCar{2, 2000, 1000, 0, 0.2f, 0.2f, 0.3f, 0.4f, true, true}));
    EXPECT_EQ(p.envioronmentList[1], (PlayerEnvironment{2, 1400, true}));
    EXPECT_TRUE(ExistsOnDisk(dir.file("GameState.Gd")));
    EXPECT_TRUE(cap.Lines().empty()) << "no \"Path \" line without an existing file";
    EXPECT_TRUE(run.owner->gameObject().IsKeptAcrossLoads());
}

TEST(PlayerDataController, ASecondStartLoadsTheFileAndLeavesTheHoldersAlone) {
    kh::test::TempDir dir;
    PlayerDataSerializeable saved;
    {
        AppRun first(dir.path(), 4, 100, 200);
        first.data().PlayerGold = 7777;
        first.data().CarsList[3].isFullyUpgraded = true;
        first.data().LastUnlockedLevel = 12;
        first.data().SensivityValue = 1.75f;
        first.owner->Save();
        first.owner->Save();  // twice in a row is the same as once
        saved = first.data();
    }
    kh::LogCapture cap;
    AppRun second(dir.path(), 2, 5, 5);  // different holders: they must not be used
    EXPECT_EQ(second.data(), saved);
    EXPECT_TRUE(second.data().CarsList[3].isFullyUpgraded);
    EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Path " + dir.path() + "/GameState.Gd"}));
}

// Saves come faster than a disk writes them (coins picked up in a row): the file ends with the
// last record, whether the run waits for it or ends at once.
TEST(PlayerDataController, ABurstOfSavesEndsWithTheLastRecordOnDiskAlsoWhenTheRunEndsAtOnce) {
    for (const bool endAtOnce : {false, true}) {
        SCOPED_TRACE(endAtOnce ? "ended at once" : "waited for");
        kh::test::TempDir dir;
        {
            AppRun run(dir.path(), 2, 10, 20);
            for (int gold = 1; gold <= 200; ++gold) {
                run.data().PlayerGold = gold;
                EXPECT_TRUE(run.owner->Save());
            }
            if (!endAtOnce) {
                EXPECT_EQ(DecodeProfile(OnDisk(dir.file("GameState.Gd"))).PlayerGold, 200);
            }
        }
        EXPECT_EQ(DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20)).PlayerGold, 200);
    }
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Test names and their listings show the case's name, not the struct's bytes.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class UnreadableSave : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadableSave, IsMovedAsideKeptIntactAndTheFirstRunProfileIsBuilt) {
    kh::test::TempDir dir;
    {
        std::ofstream out(dir.file("GameState.Gd"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(GetParam().bytes.data()),
                  static_cast<std::streamsize>(GetParam().bytes.size()));
    }
    kh::LogCapture cap;
    AppRun run(dir.path(), 3, 42, 43);
    EXPECT_EQ(run.data().PlayerGold, 42);
    EXPECT_EQ(run.data().CarsList.size(), 3u);

    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("GameState.Gd.unreadable-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(kh::ReadFileCapped(aside[0].string(), 1 << 20), GetParam().bytes) << "kept byte for byte";
    ASSERT_EQ(cap.Lines().size(), 2u);
    EXPECT_EQ(cap.Lines()[0], "Path " + dir.file("GameState.Gd"));
    EXPECT_NE(cap.Lines()[1].find(aside[0].string()), std::string::npos) << cap.Lines()[1];
    // The fresh profile was saved under the normal name and loads.
    EXPECT_EQ(DecodeProfile(OnDisk(dir.file("GameState.Gd"))), run.data());
}

std::vector<std::uint8_t> TruncatedSave() {
    PlayerDataSerializeable p;
    p.CarsList.push_back({1, 0, 0, 0, 0, 0, 0, 0, false, false});
    auto bytes = EncodeProfile(p, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<std::uint8_t> PromoFileAsSave() {
    PromoDataSrialized promo;
    promo.PromoListList.push_back({1, std::string("x"), false});
    return EncodePromo(promo, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableSave,
                         ::testing::Values(BadFile{"truncated", TruncatedSave()},
                                           BadFile{"garbage", {0x47, 0x61, 0x72, 0x62, 0x61, 0x67, 0x65}},
                                           BadFile{"empty", {}},
                                           BadFile{"another_root_class", PromoFileAsSave()}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PlayerDataController, AFailedSaveIsLoggedAndKeepsThePreviousFile) {
    kh::test::TempDir dir;
    AppRun run(dir.path(), 2, 10, 20);
    const auto before = OnDisk(dir.file("GameState.Gd"));
    // Make the folder unusable for the temporary file: replace it by a file of the same name.
    const std::string blocked = dir.file("blocked");
    { std::ofstream(blocked) << "not a folder"; }
    run.engine.app().persistentDataPath = blocked;
    run.owner->Load();  // re-reads the path: a missing file there is a first run, whose save fails
    EXPECT_NE(run.owner->SaveFailure(), "");  // settled before the log is watched
    kh::LogCapture cap;
    run.owner->Save();
    EXPECT_NE(run.owner->SaveFailure(), "") << "the failed write, once asked after";
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_TRUE(cap.Lines()[0].starts_with("Save failed: ")) << cap.Lines()[0];
    EXPECT_EQ(OnDisk(dir.file("GameState.Gd")), before);
}

// The reason stays for the command to report until a save succeeds; the file keeps what it had
// and still loads. A record the reader would refuse is never written.
TEST(PlayerDataController, AFailedSaveReportsWhyUntilASaveSucceeds) {
    const struct {
        const char* name;
        std::function<void()> fault;
        std::function<void()> mend;
        const char* reason;
        bool refusedAtOnce;  // known before anything is written
    } cases[] = {
        {"full disk", [] { kh::InjectWriteFailure(ENOSPC); }, [] { kh::InjectWriteFailure(0); },
         "No space left on device", false},
        {"a record past the file cap",
         [] { kh::Settings::Set("save_library_name", std::string(5u << 20, 'L')); },
         [] { kh::Settings::ClearOverrides(); }, "more than the 4194304 that a file may hold", true},
    };
    for (const auto& c : cases) {
        kh::test::TempDir dir;
        AppRun run(dir.path(), 2, 10, 20);
        const auto before = OnDisk(dir.file("GameState.Gd"));
        run.data().PlayerGold = 999;
        c.fault();
        kh::LogCapture cap;
        const bool saved = run.owner->Save();
        const std::string failure = run.owner->SaveFailure();
        c.mend();
        EXPECT_EQ(saved, !c.refusedAtOnce) << c.name;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.name << ": " << failure;
        EXPECT_EQ(cap.Lines(), std::vector<std::string>{"Save failed: " + failure}) << c.name;
        EXPECT_EQ(OnDisk(dir.file("GameState.Gd")), before) << c.name;
        EXPECT_EQ(DecodeProfile(before).PlayerGold, 10) << c.name;
        EXPECT_EQ(run.owner->SaveFailure(), failure) << c.name << ": it stays until a save succeeds";
        EXPECT_TRUE(run.owner->Save()) << c.name;
        EXPECT_EQ(run.owner->SaveFailure(), "") << c.name;
        EXPECT_EQ(DecodeProfile(OnDisk(dir.file("GameState.Gd"))).PlayerGold, 999) << c.name;
    }
}

// A save file that is there but cannot be read, or a folder that another process holds, is left
// exactly as it is: not moved aside, not replaced by the first-run profile the game runs on.
struct Untouchable {
    const char* name;
    // Sets the case up in the folder; returns a descriptor to keep open while the app runs.
    int (*prepare)(const kh::test::TempDir&);
    const char* reason;
};

void PrintTo(const Untouchable& u, std::ostream* os) { *os << u.name; }

class UntouchableSave : public ::testing::TestWithParam<Untouchable> {};

std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string content = e.is_fifo() ? "<fifo>" : "";
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        out[e.path().filename().string()] = content;
    }
    return out;
}

TEST_P(UntouchableSave, IsLeftAsItIsReportedAndNeverSavedOver) {
    kh::test::TempDir dir;
    { AppRun first(dir.path(), 2, 10, 20); }
    // Writable for the app's user: it could move the file aside or replace it, and must not.
    fs::permissions(dir.path(), fs::perms::all);
    const int keep = GetParam().prepare(dir);
    const auto before = Snapshot(dir.path());
    // The app runs in a child, as an unprivileged user when we are root: permission checks
    // would not stop root.
    const std::string problems = kh::test::InChild([&] {
        ::alarm(60);  // a start that hangs (on a FIFO) ends the child, and the case fails
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("no user change");
        std::string found;
        kh::LogCapture cap;
        AppRun run(dir.path(), 3, 42, 43);
        if (run.data().PlayerGold != 42 || run.data().CarsList.size() != 3) found += "no first-run profile; ";
        if (run.owner->Save()) found += "saved; ";
        const std::string& failure = run.owner->SaveFailure();
        if (failure.find(GetParam().reason) == std::string::npos) found += "reason \"" + failure + "\"; ";
        if (!cap.Contains("Save failed: " + failure)) found += "not logged; ";
        return found;
    });
    if (keep >= 0) ::close(keep);
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(Snapshot(dir.path()), before) << "nothing moved, replaced or added";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntouchableSave,
    ::testing::Values(
        Untouchable{"permission_denied",
                    [](const kh::test::TempDir& d) {
                        fs::permissions(d.file("GameState.Gd"), fs::perms::none);
                        return -1;
                    },
                    "cannot open"},
        Untouchable{"fifo",
                    [](const kh::test::TempDir& d) {
                        fs::remove(d.file("GameState.Gd"));
                        ::mkfifo(d.file("GameState.Gd").c_str(), 0666);
                        return -1;
                    },
                    "not a regular file"},
        Untouchable{"unreadable_and_cannot_be_moved_aside",
                    [](const kh::test::TempDir& d) {
                        { std::ofstream(d.file("GameState.Gd"), std::ios::trunc) << "garbage"; }
                        fs::permissions(d.path(), fs::perms::owner_write | fs::perms::group_write |
                                                      fs::perms::others_write, fs::perm_options::remove);
                        return -1;
                    },
                    "could not be moved aside"},
        Untouchable{"folder_held_by_another_process",
                    [](const kh::test::TempDir& d) {
                        const int fd = ::open(d.file("kravenholt.lock").c_str(), O_RDONLY | O_CLOEXEC);
                        ::flock(fd, LOCK_EX);
                        return fd;
                    },
                    "is in use by another process"},
        // A lock file that is there but cannot be used must not switch the lock off.
        Untouchable{"lock_file_is_a_fifo",
                    [](const kh::test::TempDir& d) {
                        fs::remove(d.file("kravenholt.lock"));
                        ::mkfifo(d.file("kravenholt.lock").c_str(), 0666);
                        return -1;
                    },
                    "is not a regular file; nothing is saved while the data folder cannot be locked"},
        Untouchable{"lock_file_is_a_folder",
                    [](const kh::test::TempDir& d) {
                        fs::remove(d.file("kravenholt.lock"));
                        fs::create_directory(d.file("kravenholt.lock"));
                        return -1;
                    },
                    "Is a directory; nothing is saved while the data folder cannot be locked"},
        // As a run with sudo leaves it for its user: the lock file is root's, 0600.
        Untouchable{"lock_file_that_cannot_be_opened",
                    [](const kh::test::TempDir& d) {
                        fs::permissions(d.file("kravenholt.lock"), fs::perms::none);
                        return -1;
                    },
                    "Permission denied"}),
    [](const auto& param) { return std::string(param.param.name); });

// --- the promo owner, which works the same way on its own record and file -------------------

struct PromoRun {
    kh::Engine engine;
    PromoDataController* owner = nullptr;
    explicit PromoRun(const std::string& dir) {
        engine.app().persistentDataPath = dir;
        engine.Build([&] {
            auto& obj = kh::GameObject::Create("PromoDataController");
            auto& holder = obj.AddComponent<PromoData>();
            for (int i = 1; i <= 3; ++i) holder.PromoListList.push_back({i, "https://store/" + std::to_string(i), false});
            owner = &obj.AddComponent<PromoDataController>();
            owner->defaultPlayerDataObject = &obj;
        });
    }
};

TEST(PromoDataController, FirstRunWritesTheDefaultsAndAPressSurvivesARestart) {
    kh::test::TempDir dir;
    {
        PromoRun first(dir.path());
        auto& list = first.owner->playerData.PromoListList;
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[2], (PromoDataSerializeableScript{3, std::string("https://store/3"), false}));
        EXPECT_TRUE(ExistsOnDisk(dir.file("Promodata.Gd")));
        list[1].isPromoClicked = true;
        first.owner->Save();
    }
    kh::LogCapture cap;
    PromoRun second(dir.path());
    auto& list = second.owner->playerData.PromoListList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list[0].isPromoClicked);
    EXPECT_TRUE(list[1].isPromoClicked);
    EXPECT_FALSE(list[2].isPromoClicked);
    EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Path " + dir.path() + "/Promodata.Gd"}));
    EXPECT_EQ(PromoDataController::Instance.get(), second.owner);
}

// The first run copies the designers' defaults as they stand, an entry marked opened included.
TEST(PromoDataController, TheFirstRunCopiesEveryDefaultFieldAndSavesIt) {
    kh::test::TempDir dir;
    kh::Engine engine;
    engine.app().persistentDataPath = dir.path();
    engine.Build([] {
        auto& obj = kh::GameObject::Create("PromoDataController");
        obj.AddComponent<PromoData>().PromoListList = {{4, "https://store/4", true}, {9, "", false}};
        obj.AddComponent<PromoDataController>().defaultPlayerDataObject = &obj;
    });
    const std::vector<PromoDataSerializeableScript> expected{{4, std::string("https://store/4"), true},
                                                             {9, std::string(""), false}};
    EXPECT_EQ(PromoDataController::Instance->playerData.PromoListList, expected);
    kh::state::RecordWriter::WaitForAll();
    EXPECT_EQ(DecodePromo(kh::ReadFileCapped(dir.file("Promodata.Gd"), 1 << 20)).PromoListList, expected);
}

}  // namespace
