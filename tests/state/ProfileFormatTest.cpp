/*
 * Checks the profile save format from both directions: DecodeProfile on committed binary vectors
 * and hand-laid streams, and EncodeProfile on records built by Garage and Extremes. Records are
 * mostly compared as Dump text, which spells floats as bit patterns, while files are compared byte
 * for byte. The refusal tests feed truncated, corrupted, wrongly rooted or oversized input and
 * expect a FormatError, often with particular wording. Where mono and the peer program are
 * configured, a last group passes our files through the standard formatter and back.
 */
#include "state/ProfileFormat.h"

#include <gtest/gtest.h>

#include "support/MonoPeer.h"
#include <fmt/format.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileIO.h"
#include "platform/nrbf/Error.h"
#include "state/RecordFile.h"
#include "support/ProfileStreams.h"

namespace {

namespace fs = std::filesystem;
// The library name passed to EncodeProfile becomes part of the output, so the byte comparisons
// with the vectors hold only while this is the name stored in them.
const std::string kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kVectors = std::string(KH_TEST_DATA_DIR) + "/nrbf/";

// Prints the bit pattern instead of a decimal, so 0.5f gives f:3f000000 and -0.0f gives
// f:80000000. A NaN then matches itself, and the two zeros differ.
std::string F(float f) { return fmt::format("f:{:08x}", std::bit_cast<std::uint32_t>(f)); }
const char* B(bool b) { return b ? "true" : "false"; }

// Same lines as the peer's dump, so both sides compare every value bit for bit.
std::string Dump(const PlayerDataSerializeable& p) {
    std::string o = "root=PlayerDataSerializeable\n";
    // Each call appends one key=value line, and the text is compared whole, so the order of the
    // calls, the odd spellings of the keys and the final newline must all match the peer's .txt
    // files.
    auto line = [&o](const std::string& k, const auto& v) { o += fmt::format("{}={}\n", k, v); };
    line("PlayerGold", p.PlayerGold);
    line("PlayerCash", p.PlayerCash);
    line("Rank", p.Rank);
    line("xpoints", p.xpoints);
    line("CarsList.count", p.CarsList.size());
    for (std::size_t i = 0; i < p.CarsList.size(); ++i) {
        const auto& c = p.CarsList[i];
        const std::string k = fmt::format("CarsList[{}].", i);
        line(k + "ID", c.ID);
        line(k + "UnlockPrice", c.UnlockPrice);
        line(k + "UpgradePrice", c.UpgradePrice);
        line(k + "UpgradeLevel", c.UpgradeLevel);
        line(k + "Speed", F(c.Speed));
        line(k + "Acceleration", F(c.Acceleration));
        line(k + "Control", F(c.Control));
        line(k + "N2O", F(c.N2O));
        line(k + "isLocked", B(c.isLocked));
        line(k + "isFullyUpgraded", B(c.isFullyUpgraded));
    }
    line("envioronmentList.count", p.envioronmentList.size());
    for (std::size_t i = 0; i < p.envioronmentList.size(); ++i) {
        const auto& e = p.envioronmentList[i];
        const std::string k = fmt::format("envioronmentList[{}].", i);
        line(k + "ID", e.ID);
        line(k + "UnlockPrice", e.UnlockPrice);
        line(k + "isLocked", B(e.isLocked));
    }
    line("CurrentSelectedVehicle", p.CurrentSelectedVehicle);
    line("LastUnlockedVehicle", p.LastUnlockedVehicle);
    line("CurrentMode", p.CurrentMode);
    line("CurrentEnvironment", p.CurrentEnvironment);
    line("SelectedControl", p.SelectedControl);
    line("isSoundOn", B(p.isSoundOn));
    line("isPromoClicked", B(p.isPromoClicked));
    line("currentSelectMountainLevel", p.currentSelectMountainLevel);
    line("currentSelectLevel", p.currentSelectLevel);
    line("isRateUSDone", B(p.isRateUSDone));
    line("LastUnlockedLevel", p.LastUnlockedLevel);
    line("LastUnlockedMountainLevel", p.LastUnlockedMountainLevel);
    line("BestTime", F(p.BestTime));
    line("isNotFirstTime", B(p.isNotFirstTime));
    line("SensivityValue", F(p.SensivityValue));
    line("isHighQuality", B(p.isHighQuality));
    return o;
}

// The cap here is 16 MiB (1 << 24).
std::vector<std::uint8_t> Bytes(const std::string& path) { return kh::ReadFileCapped(path, 1 << 24); }
std::string Text(const std::string& path) {
    auto b = Bytes(path);
    return {b.begin(), b.end()};
}

// Values derive from the 1-based index, so a swapped or shifted field shows up. Car 3 gets
// UnlockPrice 3000, UpgradePrice 900 and UpgradeLevel 0 (3 % 3), and is both locked and fully
// upgraded; environment 3 costs 10000. The first car and the first environment are unlocked, and
// zero counts give empty lists.
PlayerDataSerializeable Garage(int cars, int envs) {
    PlayerDataSerializeable p;
    p.PlayerGold = 1500;
    p.PlayerCash = 2500;
    for (int i = 1; i <= cars; ++i)
        p.CarsList.push_back({i, i * 1000, 300 * i, i % 3, 0.2f * i, 0.3f * i, 0.4f * i, 0.5f * i, i > 1, i == 3});
    for (int i = 1; i <= envs; ++i) p.envioronmentList.push_back({i, 5000 * (i - 1), i > 1});
    return p;
}

// Puts the edge values of int and float into one record: NaN, both infinities, the smallest
// denormal and negative zero. It writes to CarsList[0] and CarsList[1], so the Garage call must
// supply at least two cars.
PlayerDataSerializeable Extremes() {
    PlayerDataSerializeable p = Garage(2, 1);
    p.PlayerGold = INT32_MAX;
    p.PlayerCash = INT32_MIN;
    p.BestTime = std::numeric_limits<float>::quiet_NaN();
    p.SensivityValue = -std::numeric_limits<float>::infinity();
    p.CarsList[0].Speed = std::numeric_limits<float>::max();
    p.CarsList[0].Acceleration = std::numeric_limits<float>::denorm_min();
    p.CarsList[0].Control = -0.0f;
    p.CarsList[0].N2O = std::numeric_limits<float>::infinity();
    p.CarsList[1].Speed = std::numeric_limits<float>::lowest();
    p.CarsList[1].ID = INT32_MIN;
    p.isSoundOn = false;
    p.isHighQuality = true;
    return p;
}

struct VectorCase {
    const char* name;
    bool reencodesIdentically;  // false where the peer wrote something we never write (null lists)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VectorCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class ProfileVectorTest : public testing::TestWithParam<VectorCase> {};

// Files the standard writer made load here with every value equal, and encoding what was read
// gives back the very same bytes.
TEST_P(ProfileVectorTest, LoadsEveryValueAndReencodesTheSameBytes) {
    const std::string base = kVectors + GetParam().name;
    const auto bytes = Bytes(base + ".Gd");
    const PlayerDataSerializeable p = DecodeProfile(bytes);
    EXPECT_EQ(Dump(p), Text(base + ".txt"));
    // A null list is decoded as an empty one, so the encoder can no longer tell that the source
    // held null, and the bytes differ for that vector.
    if (GetParam().reencodesIdentically) {
        EXPECT_EQ(EncodeProfile(p, kLibrary), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(ProfileVectors, ProfileVectorTest,
                         testing::Values(VectorCase{"profile_below_capacity", true}, VectorCase{"profile_at_capacity", true},
                                         VectorCase{"profile_empty_lists", true}, VectorCase{"profile_null_lists", false},
                                         VectorCase{"profile_long_null_run", true}, VectorCase{"profile_extremes", true}),
                         [](const testing::TestParamInfo<VectorCase>& tp) { return std::string(tp.param.name); });

TEST(ProfileFormat, NullListsReadAsEmpty) {
    const auto p = DecodeProfile(Bytes(kVectors + "profile_null_lists.Gd"));
    EXPECT_TRUE(p.CarsList.empty());
    EXPECT_TRUE(p.envioronmentList.empty());
    // The gold shows that the rest of the record was still read around the null lists.
    EXPECT_EQ(p.PlayerGold, 500);
}

TEST(ProfileFormat, ExtremeValuesKeepTheirBits) {
    const auto p = DecodeProfile(Bytes(kVectors + "profile_extremes.Gd"));
    EXPECT_EQ(p.PlayerGold, INT32_MAX);
    EXPECT_EQ(p.PlayerCash, INT32_MIN);
    // NaN compares unequal to everything, itself included, so an EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(p.BestTime));
    EXPECT_EQ(p.SensivityValue, -std::numeric_limits<float>::infinity());
    ASSERT_EQ(p.CarsList.size(), 2u);
    EXPECT_EQ(p.CarsList[0].Control, std::numeric_limits<float>::lowest());
    EXPECT_EQ(p.CarsList[0].N2O, std::numeric_limits<float>::denorm_min());
    // 1e-40 lies below the smallest normal float, about 1.18e-38, so this fails if denormals are
    // flushed to zero on the way.
    EXPECT_EQ(p.CarsList[1].Speed, 1e-40f);
    // -0.0f == 0.0f is true, so the sign bit has to be checked separately.
    EXPECT_TRUE(std::signbit(p.CarsList[1].Acceleration) && p.CarsList[1].Acceleration == 0.0f);
}

TEST(ProfileFormat, RoundTripsEveryValue) {
    // The counts cover empty lists, exactly four cars, and five and seventeen cars. A .NET list
    // grows its array 4, 8, 16, 32, so the last two leave unused slots at its end.
    for (const auto& p : {Garage(5, 3), Garage(0, 0), Garage(4, 4), Garage(17, 1), Extremes(), PlayerDataSerializeable{}}) {
        const auto bytes = EncodeProfile(p, kLibrary);
        // Comparing dumps rather than records lets the NaN from Extremes match by its bits.
        EXPECT_EQ(Dump(DecodeProfile(bytes)), Dump(p));
    }
}

TEST(ProfileFormat, LibraryNameIsWrittenWhereGivenAndAnyIsRead) {
    const std::string other = "Game.Core, Version=2.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
    const auto bytes = EncodeProfile(Garage(2, 2), other);
    const std::string s(bytes.begin(), bytes.end());
    // The generic type name carries the library name of its element type, so the given name must
    // appear inside it as well.
    EXPECT_NE(s.find("System.Collections.Generic.List`1[[PlayerCar, " + other + "]]"), std::string::npos);
    EXPECT_NE(s.find("System.Collections.Generic.List`1[[PlayerEnvironment, " + other + "]]"), std::string::npos);
    // Finding the usual name anywhere would mean that some part of the writer ignores its
    // argument.
    EXPECT_EQ(s.find("Assembly-CSharp"), std::string::npos);
    EXPECT_EQ(DecodeProfile(bytes), Garage(2, 2));
}

TEST(ProfileFormat, EveryTruncationIsRefused) {
    const auto bytes = EncodeProfile(Garage(5, 3), kLibrary);
    // Runs from the empty input up to the file without its last byte, so even the closing record
    // has to be present.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(DecodeProfile(std::span(bytes).first(n)), kh::nrbf::FormatError) << "prefix of " << n;
}

TEST(ProfileFormat, AnotherRootClassIsRefusedByName) {
    const auto promo = Bytes(kVectors + "promo_three.Gd");
    try {
        DecodeProfile(promo);
        FAIL() << "a promo file was accepted as a profile";
    } catch (const kh::nrbf::FormatError& e) {
        // The message must name both the class found and the class wanted. An exception of another
        // type is not caught here and fails the test.
        EXPECT_NE(std::string(e.what()).find("\"PromoDataSrialized\" where class PlayerDataSerializeable"), std::string::npos)
            << e.what();
    }
}

// Single-byte corruptions of a valid file: each must load or be refused, never crash.
TEST(ProfileFormat, CorruptedBytesLoadOrAreRefused) {
    const auto good = EncodeProfile(Garage(5, 3), kLibrary);
    int refused = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        // As the top byte of a little-endian count, 0x7F makes it huge and 0xFF makes it negative,
        // while 0x00 clears tags and lengths.
        for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
            auto bad = good;
            // Writing the value already there would leave the file valid, so it is no corruption.
            if (bad[i] == v) continue;
            bad[i] = v;
            try {
                // Only FormatError counts as a refusal; anything else thrown, such as bad_alloc
                // from a huge count, escapes and fails the test.
                DecodeProfile(bad);
            } catch (const kh::nrbf::FormatError&) {
                ++refused;
            }
        }
    }
    // Guards against a loop that proves nothing because the reader accepts whatever it gets.
    EXPECT_GT(refused, 0);
}

// Returns the refusal's message, or "accepted" when the bytes load, so a search for the expected
// wording fails in that case and the printed text says why.
std::string RefusalOf(std::span<const std::uint8_t> bytes) {
    try {
        DecodeProfile(bytes);
    } catch (const kh::nrbf::FormatError& e) {
        return e.what();
    }
    return "accepted";
}

// The game never puts one truck object in two slots; read as copies, 838,503 slots of a 4 MB
// file would be as many trucks in memory, in the JSON and in a 40 MB next save.
TEST(ProfileFormat, OneTruckObjectInSeveralSlotsIsRefused) {
    // Two slots is the smallest case of sharing. A reference takes 5 bytes, so 838,503 slots take
    // 4,192,515 bytes, just under 4 MiB.
    for (const std::int32_t slots : {2, 838503}) {
        const auto bytes = kh::test::SharedCarStream(slots);
        EXPECT_NE(RefusalOf(bytes).find("the same object as an earlier one"), std::string::npos) << slots << ": " << RefusalOf(bytes);
    }
    // With a single slot nothing is shared, so the same kind of stream must load.
    EXPECT_EQ(DecodeProfile(kh::test::SharedCarStream(1)).CarsList.size(), 1u);
}

// Whatever the reader takes, the writer can save again under the reader's own cap: trucks
// written inline in their slots grow by a reference each when saved.
TEST(ProfileFormat, WhatLoadsSavesBackWithinTheCap) {
    constexpr std::size_t kCap = kh::state::kMaxRecordFileBytes;
    // An inline truck takes 43 bytes, so kCap / 44 of them fit in the file, but at 48 bytes each
    // when saved they would exceed the cap by about 9 percent.
    const auto grows = kh::test::InlineCarsStream(static_cast<std::int32_t>(kCap / 44));
    ASSERT_LE(grows.size(), kCap);
    EXPECT_NE(RefusalOf(grows).find("would not fit in a save file"), std::string::npos) << RefusalOf(grows);

    // At 48 saved bytes per truck, kCap / 49 trucks leave about a 49th of the cap for the rest of
    // the file.
    const auto fits = kh::test::InlineCarsStream(static_cast<std::int32_t>(kCap / 49));
    const PlayerDataSerializeable p = DecodeProfile(fits);
    ASSERT_EQ(p.CarsList.size(), kCap / 49);
    // InlineCarsStream numbers its trucks from 1, so the last ID equals the count.
    EXPECT_EQ(p.CarsList.back().ID, static_cast<std::int32_t>(kCap / 49));
    EXPECT_LE(EncodeProfile(p, kLibrary).size(), kCap);

    // Our own files up to the cap load and write back byte for byte.
    const auto big = EncodeProfile(Garage(85000, 3), kLibrary);
    // Keeps the record large in relation to the cap; should the cap be raised far enough, this
    // fails and the garage needs more cars.
    ASSERT_GT(big.size(), kCap / 2);
    ASSERT_LE(big.size(), kCap);
    EXPECT_EQ(EncodeProfile(DecodeProfile(big), kLibrary), big);
}

#if defined(KH_MONO) && defined(KH_NRBF_PEER)
using kh::test::Peer;
using kh::test::PeerRun;

// Owns a fresh directory and removes it with its contents at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "kh-profile-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside t itself, so t holds the real name afterwards. An
        // empty path_ marks failure.
        path_ = ::mkdtemp(t.data()) ? t : "";
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What we write loads in the standard reader into these classes with every value equal, and
// the standard writer, given those objects, writes exactly our bytes.
TEST(ProfileFormatPeer, StandardReaderLoadsOurFilesAndRewritesThemIdentically) {
    TempDir dir;
    // With an empty path, dir / name would point into the filesystem root.
    ASSERT_FALSE(dir.path().empty());
    int i = 0;
    for (const auto& p : {Garage(5, 3), Garage(4, 3), Garage(0, 0), Garage(9, 4), Extremes()}) {
        const std::string ours = dir / fmt::format("ours{}.Gd", i), theirs = dir / fmt::format("theirs{}.Gd", i);
        ++i;
        kh::WriteFileAtomic(ours, EncodeProfile(p, kLibrary));
        // Peer runs a shell command, hence the quotes around the path.
        const PeerRun dump = Peer("dump '" + ours + "'");
        ASSERT_EQ(dump.status, 0) << dump.out;
        // Peer merges standard error into out, so a stray warning also breaks this comparison.
        EXPECT_EQ(dump.out, Dump(p));
        const PeerRun re = Peer("reserialize '" + ours + "' '" + theirs + "'");
        ASSERT_EQ(re.status, 0) << re.out;
        // i has already been advanced, so "record 1" refers to ours0.Gd.
        EXPECT_EQ(Bytes(theirs), Bytes(ours)) << "record " << i;
    }
}

// The committed vectors are what the peer writes today, and they load here.
TEST(ProfileFormatPeer, FreshVectorsMatchTheCommittedOnes) {
    TempDir dir;
    const PeerRun run = Peer("vectors '" + dir.path() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    // These are the names given to INSTANTIATE_TEST_SUITE_P above; a new vector belongs in both
    // lists.
    for (const char* name : {"profile_below_capacity", "profile_at_capacity", "profile_empty_lists", "profile_null_lists",
                             "profile_long_null_run", "profile_extremes"}) {
        const auto fresh = Bytes(dir / (std::string(name) + ".Gd"));
        // Checks the fresh dump against the fresh file; the committed .txt files are compared in
        // ProfileVectorTest.
        EXPECT_EQ(Dump(DecodeProfile(fresh)), Text(dir / (std::string(name) + ".txt"))) << name;
        EXPECT_EQ(fresh, Bytes(kVectors + name + ".Gd")) << name;
    }
}
#else
// Keeps the suite visible as skipped when the peer is not configured.
TEST(ProfileFormatPeer, StandardReaderLoadsOurFilesAndRewritesThemIdentically) { GTEST_SKIP() << "mono or mcs not found"; }
#endif

}  // namespace
