#include "platform/nrbf/Writer.h"

#include <gtest/gtest.h>

#include "platform/nrbf/Reader.h"

namespace kh::nrbf {
namespace {

struct NullRunCase {
    std::int64_t count;
    std::vector<std::uint8_t> bytes;
};

class NrbfWriterNulls : public testing::TestWithParam<NullRunCase> {};

// The standard writer's grouping of empty slots.
TEST_P(NrbfWriterNulls, GroupsEmptySlotsLikeTheStandardWriter) {
    Writer w;
    w.Nulls(GetParam().count);
    EXPECT_EQ(w.Bytes(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(NrbfWriterNullRuns, NrbfWriterNulls,
                         testing::Values(NullRunCase{0, {}}, NullRunCase{1, {0x0A}}, NullRunCase{2, {0x0D, 2}},
                                         NullRunCase{255, {0x0D, 0xFF}}, NullRunCase{256, {0x0E, 0, 1, 0, 0}},
                                         NullRunCase{70000, {0x0E, 0x70, 0x11, 1, 0}}),
                         [](const testing::TestParamInfo<NullRunCase>& p) { return "Nulls" + std::to_string(p.param.count); });

// Length prefixes of 1, 2 and 3 bytes survive a round trip through the reader.
TEST(NrbfWriter, StringsOfEveryPrefixLengthReadBack) {
    for (std::size_t n : {0u, 127u, 128u, 16383u, 16384u, 300000u}) {
        const std::string text(n, 'q');
        Writer w;
        w.Header(1);
        w.String(1, text);
        w.MessageEnd();
        const Document d = Read(w.Bytes());
        EXPECT_EQ(std::get<StringObject>(d.Find(1)->body).value, text) << n;
    }
}

TEST(NrbfWriter, TypedPrimitivesReadBack) {
    const Value values[] = {Value(true), Value(std::uint8_t{200}), Value(std::int8_t{-5}), Value(char32_t{0x1F69A}),
                            Value(std::int16_t{-300}), Value(std::uint16_t{60000}), Value(std::int32_t{INT32_MIN}),
                            Value(std::uint32_t{4000000000u}), Value(std::int64_t{INT64_MAX}), Value(std::uint64_t{UINT64_MAX}),
                            Value(-1.5f), Value(1e300), Value(TimeSpan{-9}), Value(DateTime{0x4000000000000001ull})};
    Writer w;
    w.Header(1);
    w.ArraySingleObject(1, static_cast<std::int32_t>(std::size(values)));
    for (const Value& v : values) w.MemberPrimitiveTyped(v);
    w.MessageEnd();
    const Document d = Read(w.Bytes());
    const auto& a = std::get<ArrayObject>(d.Find(1)->body);
    ASSERT_EQ(a.entries.size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(a.entries[i].value, values[i]) << i;
}

}  // namespace
}  // namespace kh::nrbf
