/*
 * Checks that promo lists decode from the binary record format and encode back to it without
 * losing a value or changing a byte. Stored files are compared with text dumps and with their own
 * re-encoding, and hand-built streams test the size limit. Where mono is available, a peer program
 * reads and rewrites the files as well. Dump is the common ground: it has to print exactly what
 * the peer and the stored .txt files print.
 */
#include "promo/PromoFormat.h"

#include <gtest/gtest.h>

#include "support/MonoPeer.h"
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/FileIO.h"
#include "platform/nrbf/Error.h"
#include "platform/nrbf/RecordWriter.h"
#include "state/RecordFile.h"

namespace {

namespace fs = std::filesystem;
// Goes into each encoded stream, so the byte comparisons hold only while this text matches the one
// in the stored files.
const std::string kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kVectors = std::string(KH_TEST_DATA_DIR) + "/nrbf/";

// Keeps null, empty and text apart: null gives "null", an empty link "s:" and "x" gives "s:78".
// Hex makes non-ASCII bytes visible, and unsigned char keeps bytes above 0x7f from turning
// negative.
std::string Link(const std::optional<std::string>& s) {
    if (!s) return "null";
    std::string o = "s:";
    for (unsigned char c : *s) o += fmt::format("{:02x}", c);
    return o;
}

// Same lines as the peer's dump.
std::string Dump(const PromoDataSrialized& p) {
    std::string o = fmt::format("root=PromoDataSrialized\nPromoListList.count={}\n", p.PromoListList.size());
    for (std::size_t i = 0; i < p.PromoListList.size(); ++i) {
        const auto& e = p.PromoListList[i];
        o += fmt::format("PromoListList[{0}].Id={1}\nPromoListList[{0}].gameLink={2}\nPromoListList[{0}].isPromoClicked={3}\n", i,
                         e.Id, Link(e.gameLink), e.isPromoClicked ? "true" : "false");
    }
    return o;
}

std::vector<std::uint8_t> Bytes(const std::string& path) { return kh::ReadFileCapped(path, 1 << 24); }
std::string Text(const std::string& path) {
    auto b = Bytes(path);
    return {b.begin(), b.end()};
}

// Moves on one byte after each match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t Count(const std::vector<std::uint8_t>& hay, const std::string& needle) {
    std::size_t n = 0;
    for (auto it = hay.begin(); (it = std::search(it, hay.end(), needle.begin(), needle.end())) != hay.end(); ++it) ++n;
    return n;
}

// Entries written inline in their slots (15 bytes each, a null link), where the standard
// writer puts a reference in the slot and the record after the array (20 bytes in all).
std::vector<std::uint8_t> InlineEntriesStream(std::int32_t entries) {
    using namespace kh::nrbf;
    // Object ids in the stream: 1 is the root, 2 the library, 3 the list, 4 its array, and the
    // entries take 5 onwards.
    const std::string_view entry = PromoDataSerializeableScript::kClassName;
    Writer w(64 + 16 * static_cast<std::size_t>(entries));
    w.Header(1);
    w.Library(2, kLibrary);
    w.ClassWithMembersAndTypes(1, PromoDataSrialized::kClassName, detail::MemberDecls<PromoDataSrialized>(kLibrary), 2);
    w.Reference(3);
    const MemberDecl members[] = {{"_items", BinaryType::Class, PrimitiveType::Null, TypeName(entry, "[]"), 2},
                                  {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                                  {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
    w.ClassWithMembersAndTypes(3, ListTypeName(entry, kLibrary), members, 0);
    // The list's three values in the order its members were declared: the array by reference, then
    // _size and _version, both set to the number of entries.
    w.Reference(4);
    w.Int32(entries);
    w.Int32(entries);
    w.BinaryArraySingle(4, entries, {"", BinaryType::Class, PrimitiveType::Null, entry, 2});
    for (std::int32_t i = 0; i < entries; ++i) {
        // Only the first entry carries the class description; later ones point back to id 5 for
        // it, which keeps them at 15 bytes: 9 for the record head, 4 for the Id, 1 for the null
        // and 1 for the flag. The third entry has object id 7 and Id 3.
        if (i == 0)
            w.ClassWithMembersAndTypes(5, entry, detail::MemberDecls<PromoDataSerializeableScript>(kLibrary), 2);
        else
            w.ClassWithId(5 + i, 5);
        w.Int32(i + 1);
        w.Null();
        w.Boolean(false);
    }
    w.MessageEnd();
    return w.Take();
}

PromoDataSrialized ThreeGames() {
    PromoDataSrialized p;
    for (int i = 1; i <= 3; ++i)
        p.PromoListList.push_back({i, fmt::format("https://play.google.com/store/apps/details?id=com.example.g{}", i), false});
    return p;
}

class PromoVectorTest : public testing::TestWithParam<const char*> {};

TEST_P(PromoVectorTest, LoadsEveryValueAndReencodesTheSameBytes) {
    const std::string base = kVectors + GetParam();
    const auto bytes = Bytes(base + ".Gd");
    const PromoDataSrialized p = DecodePromo(bytes);
    EXPECT_EQ(Dump(p), Text(base + ".txt"));
    // Stricter than the dump: it also catches a change in record order, ids or references that
    // leaves the values the same.
    EXPECT_EQ(EncodePromo(p, kLibrary), bytes);
}

INSTANTIATE_TEST_SUITE_P(PromoVectors, PromoVectorTest,
                         testing::Values("promo_three", "promo_shared_and_null", "promo_at_capacity", "promo_empty"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST(PromoFormat, SharedLinkIsWrittenOnceAndNullStaysNull) {
    PromoDataSrialized p;
    const std::string shared = "https://play.google.com/store/apps/details?id=com.example.shared";
    // Entries 1 and 3 have equal links, which must become one string in the file with a reference
    // to it. Null and "" are both included because they must not turn into each other.
    p.PromoListList = {{1, shared, false}, {2, std::nullopt, true}, {3, shared, false}, {4, "", false}};
    const auto bytes = EncodePromo(p, kLibrary);
    EXPECT_EQ(Count(bytes, shared), 1u);
    const auto back = DecodePromo(bytes);
    EXPECT_EQ(back, p);
    EXPECT_FALSE(back.PromoListList[1].gameLink.has_value());
    EXPECT_EQ(back.PromoListList[3].gameLink, std::optional<std::string>(""));
}

TEST(PromoFormat, ClickSurvivesARestart) {
    PromoDataSrialized p = ThreeGames();
    p.PromoListList[1].isPromoClicked = true;
    const auto back = DecodePromo(EncodePromo(p, kLibrary));
    ASSERT_EQ(back.PromoListList.size(), 3u);
    EXPECT_FALSE(back.PromoListList[0].isPromoClicked);
    EXPECT_TRUE(back.PromoListList[1].isPromoClicked);
    EXPECT_FALSE(back.PromoListList[2].isPromoClicked);
}

TEST(PromoFormat, EveryTruncationIsRefused) {
    const auto bytes = Bytes(kVectors + "promo_shared_and_null.Gd");
    // Tries each proper prefix, from no bytes at all to one byte short. Any other exception type
    // fails the test too.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(DecodePromo(std::span(bytes).first(n)), kh::nrbf::FormatError) << "prefix of " << n;
}

// Whatever the reader takes, the owner can save again under the reader's own cap.
TEST(PromoFormat, WhatLoadsSavesBackWithinTheCap) {
    constexpr std::size_t kCap = kh::state::kMaxRecordFileBytes;
    // Entries take 15 bytes here but 20 when saved. With a cap of 1,680,000, say, 105,000 entries
    // load from about 1,575,000 bytes but would need 2,100,000 to save, so the reader has to
    // refuse a file that is itself within the cap.
    const auto grows = InlineEntriesStream(static_cast<std::int32_t>(kCap / 16));
    ASSERT_LE(grows.size(), kCap);
    EXPECT_THROW(DecodePromo(grows), kh::nrbf::FormatError);
    // One entry for each 21 bytes of cap leaves a spare byte per entry for the headers: with the
    // same example cap, 80,000 entries save in about 1,600,000 bytes.
    const auto fits = InlineEntriesStream(static_cast<std::int32_t>(kCap / 21));
    const PromoDataSrialized p = DecodePromo(fits);
    ASSERT_EQ(p.PromoListList.size(), kCap / 21);
    EXPECT_LE(EncodePromo(p, kLibrary).size(), kCap);
}

TEST(PromoFormat, AProfileIsNotAPromoFile) {
    // A record file with a different root class, so it must fail on its content and not on being
    // damaged.
    EXPECT_THROW(DecodePromo(Bytes(kVectors + "profile_below_capacity.Gd")), kh::nrbf::FormatError);
}

#if defined(KH_MONO) && defined(KH_NRBF_PEER)
using kh::test::Peer;
using kh::test::PeerRun;

TEST(PromoFormatPeer, StandardReaderLoadsOurFilesAndRewritesThemIdentically) {
    std::string t = (fs::temp_directory_path() / "kh-promo-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    PromoDataSrialized shared;
    // Brings together a repeated link, a null, a two-byte UTF-8 letter and an empty link, the
    // cases where two string writers could differ.
    shared.PromoListList = {{1, "x", false}, {2, std::nullopt, true}, {3, "x", true}, {4, "caf\xC3\xA9", false}, {5, "", false}};
    int i = 0;
    for (const auto& p : {ThreeGames(), shared, PromoDataSrialized{}}) {
        const std::string ours = fmt::format("{}/ours{}.Gd", t, i), theirs = fmt::format("{}/theirs{}.Gd", t, i);
        ++i;
        kh::WriteFileAtomic(ours, EncodePromo(p, kLibrary));
        const PeerRun dump = Peer("dump '" + ours + "'");
        ASSERT_EQ(dump.status, 0) << dump.out;
        EXPECT_EQ(dump.out, Dump(p));
        const PeerRun re = Peer("reserialize '" + ours + "' '" + theirs + "'");
        ASSERT_EQ(re.status, 0) << re.out;
        // The counter has already moved on, so the message counts records from 1 while the file
        // names count from 0.
        EXPECT_EQ(Bytes(theirs), Bytes(ours)) << "record " << i;
    }
    // With an error code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(t, ec);
}
#else
// Keeps the same test name, so a machine without the tools reports a skip instead of silently
// having one test fewer.
TEST(PromoFormatPeer, StandardReaderLoadsOurFilesAndRewritesThemIdentically) { GTEST_SKIP() << "mono or mcs not found"; }
#endif

}  // namespace
