/*
 * Runs the built program as a separate process on a temporary data folder and judges it by exit
 * code, output and the files it leaves. Since every command is a new process, a value that a later
 * save show prints must have gone through the file. Some tests write a profile or promo file
 * themselves first, to show content the commands would not produce. The memory test starts the
 * program directly, as it needs the process's own resource figures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "RecordJson.h"
#include "platform/FileIO.h"
#include "promo/PromoFormat.h"
#include "state/ProfileFormat.h"
#include "state/RecordFile.h"
#include "support/ProfileStreams.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

// POSIX leaves this declaration to the program; it is passed on so that the spawned process gets
// the test's own environment.
extern char** environ;

namespace {

using kh::test::RunKravenholt;

TEST(SaveCommand, ShowOnAFirstRunPrintsTheDesignerDefaultsAsJsonAndCreatesTheFile) {
    kh::test::TempDir dir;
    auto r = RunKravenholt("save show --data-dir " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // ordered_json keeps the keys as they were printed. Plain nlohmann::json sorts them by name,
    // which would make the order checks below meaningless.
    auto j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["CarsList"].size(), 5u);
    EXPECT_EQ(j["envioronmentList"].size(), 3u);
    EXPECT_EQ(j["CarsList"][4]["ID"], 5);
    EXPECT_EQ(j["Rank"], 1);
    EXPECT_EQ(j["BestTime"], 500000.0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("GameState.Gd")));
    // Field order is the file's member order.
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys.front(), "PlayerGold");
    EXPECT_EQ(keys[4], "CarsList");
    EXPECT_EQ(keys[5], "envioronmentList");
    EXPECT_EQ(keys.back(), "isHighQuality");

    auto promo = RunKravenholt("save show --promo --data-dir " + dir.path());
    ASSERT_EQ(promo.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(promo.out)["PromoListList"].size(), 3u);
}

TEST(SaveCommand, SetChangesFieldsThroughASaveAndRefusesBadInputWithoutTouchingTheFile) {
    kh::test::TempDir dir;
    // The tops of the ranges the game writes (past the last level: every level open, as the
    // test unlocks leave it).
    auto set = RunKravenholt(
        "save set PlayerGold=12345 isSoundOn=false SensivityValue=1.5 CurrentSelectedVehicle=5 "
        "LastUnlockedLevel=25 currentSelectLevel=20 CurrentEnvironment=3 SelectedControl=2 --data-dir " +
        dir.path());
    ASSERT_EQ(set.exitCode, 0) << set.out;
    // Kept as the reference: after all the refused edits below, the profile must still equal this
    // one.
    auto shown = nlohmann::json::parse(RunKravenholt("save show --data-dir " + dir.path()).out);
    EXPECT_EQ(shown["PlayerGold"], 12345);
    EXPECT_EQ(shown["isSoundOn"], false);
    EXPECT_EQ(shown["SensivityValue"], 1.5);
    EXPECT_EQ(shown["CurrentSelectedVehicle"], 5);
    EXPECT_EQ(shown["LastUnlockedLevel"], 25);

    // Each message is searched for as a part of the output. Two rows put a valid assignment before
    // a bad one (PlayerCash=5 Rank=x, and PlayerGold=7 with a sensitivity of 2.5), so a command
    // that saved field by field would be caught by the comparison at the end.
    const struct {
        const char* args;
        const char* message;
    } bad[] = {
        {"Gold=1", "unknown field \"Gold\""},
        {"PlayerGold=lots", "PlayerGold: expected a whole number"},
        {"PlayerGold=99999999999", "out of range"},
        {"isSoundOn=yes", "isSoundOn: expected true or false"},
        {"BestTime=nan", "BestTime: expected a finite number"},
        {"CarsList=1", "is a list"},
        {"PlayerGold", "is not FIELD=VALUE"},
        {"PlayerCash=5 Rank=x", "Rank: expected a whole number"},
        // Values the game cannot use, refused naming the range.
        {"CurrentSelectedVehicle=99", "CurrentSelectedVehicle: 99 is out of range: 1 to 5 (the profile's trucks)"},
        {"LastUnlockedVehicle=0", "LastUnlockedVehicle: 0 is out of range: 1 to 5"},
        {"LastUnlockedLevel=-5", "LastUnlockedLevel: -5 is out of range: 1 or more"},
        {"LastUnlockedMountainLevel=0", "LastUnlockedMountainLevel: 0 is out of range: 1 or more"},
        {"currentSelectMountainLevel=21", "currentSelectMountainLevel: 21 is out of range: 1 to 20"},
        {"CurrentEnvironment=0", "CurrentEnvironment: 0 is out of range: 1 to 3"},
        {"SelectedControl=3", "SelectedControl: 3 is out of range: 0 to 2"},
        {"SensivityValue=-1", "SensivityValue: -1 is out of range: 0.1 to 2 (the sensitivity slider)"},
        {"PlayerGold=7 SensivityValue=2.5", "SensivityValue: 2.5 is out of range"},
    };
    for (const auto& b : bad) {
        auto r = RunKravenholt(std::string("save set ") + b.args + " --data-dir " + dir.path(), true);
        EXPECT_EQ(r.exitCode, 2) << b.args;
        EXPECT_NE(r.out.find(b.message), std::string::npos) << b.args << ": " << r.out;
    }
    auto after = nlohmann::json::parse(RunKravenholt("save show --data-dir " + dir.path()).out);
    EXPECT_EQ(after, shown) << "refused edits change nothing, not even the valid ones beside them";
}

// The promo JSON replaces bytes that are not UTF-8 instead of failing on them.
TEST(SaveCommand, ShowPromoPrintsALinkThatIsNotUtf8) {
    kh::test::TempDir dir;
    PromoDataSrialized p;
    // The bytes FF and C0 never occur in valid UTF-8. Each is replaced by U+FFFD, which is EF BF
    // BD in UTF-8, so the two bad bytes become six and the x after them stays.
    p.PromoListList = {{1, std::string("https://example.com/\xFF\xC0x"), false}};
    kh::WriteFileAtomic(dir.file("Promodata.Gd"), EncodePromo(p, std::string(kh::test::kGameLibrary)));
    auto r = RunKravenholt("save show --promo --data-dir " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["PromoListList"][0]["gameLink"], "https://example.com/\xEF\xBF\xBD\xEF\xBF\xBDx");
}

// AddressSanitizer keeps freed blocks in quarantine and adds shadow memory, so a sanitized
// build holds more than the program itself does.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakPerFileByte = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature call sits in an #if of its own because a preprocessor that lacks it cannot
// parse the call, even behind a defined() on the same line.
constexpr long kPeakPerFileByte = 10;
#else
// Bytes of peak memory allowed for each byte of the file, on top of what a run without a file
// takes: a file of 2,000,000 bytes may add 12,000,000.
constexpr long kPeakPerFileByte = 6;
#endif
#else
constexpr long kPeakPerFileByte = 6;
#endif

// Peak resident memory of one `save show` over `dir`, in bytes; -1 if it did not exit 0.
long PeakOfShow(const std::string& dir) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Output and errors go to /dev/null, so the long JSON neither floods the test's log nor needs
    // a reader.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // argv takes pointers to writable characters, so the words are held in strings, which must
    // live until the spawn has returned.
    std::string exe = KH_KRAVENHOLT_EXE, save = "save", show = "show", flag = "--data-dir", folder = dir;
    char* argv[] = {exe.data(), save.data(), show.data(), flag.data(), folder.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) return -1;
    int status = 0;
    rusage ru{};
    // wait4 reports the usage of this one child; getrusage with RUSAGE_CHILDREN would give the
    // largest of all children waited for so far, and an earlier run could hide this one. The exit
    // status means something only after a normal exit, hence the order of the tests.
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // Linux gives ru_maxrss in units of 1024 bytes: 5,000 there is 5,120,000 bytes.
    return ru.ru_maxrss * 1024L;
}

// Reading and showing a file near the cap costs a small multiple of its size (the whole
// process, file buffer included), whether it is a valid one or one truck object in 838,503
// slots (refused, so the first run is shown).
TEST(SaveCommand, ShowingAFileCostsASmallMultipleOfItsSize) {
    kh::test::TempDir small, valid, shared;
    // An empty folder gives the cost of the program itself, which is subtracted from each peak
    // below.
    const long base = PeakOfShow(small.path());
    ASSERT_GT(base, 0);
    PlayerDataSerializeable p;
    for (int i = 1; i <= 85000; ++i) p.CarsList.push_back({i, i, i, i, 0.25f, 0.5f, 1.5f, 2.5f, i % 2 == 0, false});
    const auto bytes = EncodeProfile(p, std::string(kh::test::kGameLibrary));
    // A file over the cap would not test the cost of reading a large valid profile, so the size is
    // checked before it is used.
    ASSERT_LE(bytes.size(), kh::state::kMaxRecordFileBytes);
    const auto sharedBytes = kh::test::SharedCarStream(838503);
    kh::WriteFileAtomic(valid.file("GameState.Gd"), bytes);
    kh::WriteFileAtomic(shared.file("GameState.Gd"), sharedBytes);
    for (const auto& [dir, size] : {std::pair{&valid, bytes.size()}, std::pair{&shared, sharedBytes.size()}}) {
        const long peak = PeakOfShow(dir->path());
        ASSERT_GT(peak, 0) << dir->path();
        EXPECT_LE(peak - base, kPeakPerFileByte * static_cast<long>(size)) << "peak " << peak << " against " << base << " for " << size << " bytes";
    }
    // Five trucks are the first-run profile's, not the 838,503 slots of the file.
    EXPECT_EQ(nlohmann::json::parse(RunKravenholt("save show --data-dir " + shared.path()).out)["CarsList"].size(), 5u);
}

TEST(SaveCommand, ResetAsksAndRemovesOnlyOnYes) {
    kh::test::TempDir dir;
    // Both files must exist before the resets, or the checks on what is removed and what is kept
    // would prove nothing.
    ASSERT_EQ(RunKravenholt("save show --data-dir " + dir.path()).exitCode, 0);
    ASSERT_EQ(RunKravenholt("save show --promo --data-dir " + dir.path()).exitCode, 0);
    auto no = RunKravenholt("save reset --data-dir " + dir.path(), false, "n");
    EXPECT_NE(no.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("GameState.Gd")));
    // Input that ends without an answer counts as a no, and the exit code is not 0, so a script
    // can tell that nothing was reset.
    auto silent = RunKravenholt("save reset --data-dir " + dir.path());  // no answer at all
    EXPECT_NE(silent.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("GameState.Gd")));
    auto yes = RunKravenholt("save reset --data-dir " + dir.path(), false, "y");
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("GameState.Gd")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Promodata.Gd"))) << "the promo file is not part of the save";
}

TEST(Command, HelpVersionAndBadArguments) {
    auto help = RunKravenholt("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.out.find("save"), std::string::npos);
    auto version = RunKravenholt("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Compares the whole output, so one more word or line printed by --version fails here.
    EXPECT_EQ(version.out, std::string("kravenholt ") + KH_VERSION + "\n");
    // Exit code 2 stands for arguments that cannot be used, the same code that save set gives for
    // a refused field.
    EXPECT_EQ(RunKravenholt("--no-such-flag").exitCode, 2);
    EXPECT_EQ(RunKravenholt("save").exitCode, 2) << "save needs show, set or reset";
}

}  // namespace
