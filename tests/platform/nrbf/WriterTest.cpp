/*
 * Checks the bytes Writer emits for runs of nulls, and that whole records survive WriteRecord
 * followed by ReadRecord. The null cases compare exact bytes from a bare Writer, while the string
 * test compares values and sizes.
 */
#include "platform/nrbf/Writer.h"

#include <gtest/gtest.h>

#include "platform/nrbf/RecordReader.h"
#include "platform/nrbf/RecordWriter.h"
#include "TestRecords.h"

namespace kh::nrbf {
namespace {

struct NullRunCase {
    std::int64_t count;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const NullRunCase& c, std::ostream* os) { *os << c.count; }

class NrbfWriterNulls : public testing::TestWithParam<NullRunCase> {};

// The standard writer's grouping of empty slots.
TEST_P(NrbfWriterNulls, GroupsEmptySlotsLikeTheStandardWriter) {
    Writer w;
    w.Nulls(GetParam().count);
    EXPECT_EQ(std::vector<std::uint8_t>(w.Bytes().begin(), w.Bytes().end()), GetParam().bytes);
}

// The count takes one byte up to 255 and four little-endian bytes from 256: 70000 is 0x11170,
// written as 70 11 01 00. A single null has no count, and a run of zero writes nothing.
INSTANTIATE_TEST_SUITE_P(NrbfWriterNullRuns, NrbfWriterNulls,
                         testing::Values(NullRunCase{0, {}}, NullRunCase{1, {0x0A}}, NullRunCase{2, {0x0D, 2}},
                                         NullRunCase{255, {0x0D, 0xFF}}, NullRunCase{256, {0x0E, 0, 1, 0, 0}},
                                         NullRunCase{70000, {0x0E, 0x70, 0x11, 1, 0}}),
                         [](const testing::TestParamInfo<NullRunCase>& p) { return "Count" + std::to_string(p.param.count); });

// Length prefixes of 1, 2 and 3 bytes survive a round trip, and the counted size is the
// written one.
TEST(NrbfWriter, StringsOfEveryPrefixLengthReadBackAndSizesAreExact) {
    // Each length byte carries seven bits, so the prefix grows at 128 and at 16384. Zero also
    // checks that an empty string stays distinct from nullopt.
    for (std::size_t n : {0u, 127u, 128u, 16383u, 16384u, 300000u}) {
        test::Holder h;
        h.items = {{1, std::string(n, 'q')}, {2, std::nullopt}, {3, std::string(n, 'q')}};
        const auto bytes = WriteRecord(h, "Lib");
        EXPECT_EQ(RecordSize(h, "Lib"), bytes.size()) << n;
        EXPECT_EQ(ReadRecord<test::Holder>(bytes), h) << n;
        // This bound only tells from 16383 up, where a second copy would add more than the 1000
        // bytes allowed.
        EXPECT_LT(bytes.size(), n + 1000) << "the equal string is written once";
    }
}

}  // namespace
}  // namespace kh::nrbf
