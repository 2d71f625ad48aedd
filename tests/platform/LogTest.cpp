#include <gtest/gtest.h>

#include "platform/Log.h"

namespace {
// Counts how often a line holding it is formatted.
struct Counted {
    int* formats;
};
}  // namespace

template <>
struct fmt::formatter<Counted> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const Counted& c, fmt::format_context& ctx) const { return fmt::format_to(ctx.out(), "{}", ++*c.formats); }
};

namespace kh {
namespace {

TEST(LogTest, CaptureSeesExactLinesInOrderAndStopsWhenGone) {
    std::vector<std::string> outer;
    int id = Log::AddSink([&](std::string_view l) { outer.emplace_back(l); });
    {
        LogCapture cap;
        Log::Write("Path /tmp/x");
        Log::Write("No analytics sent");
        EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Path /tmp/x", "No analytics sent"}));
    }
    Log::Write("after");
    Log::RemoveSink(id);
    EXPECT_EQ(outer, (std::vector<std::string>{"Path /tmp/x", "No analytics sent", "after"}));
}

// A run that drops the log must not pay for the lines written every step.
TEST(LogTest, FormattedLinesAreBuiltOnlyWhenASinkKeepsThem) {
    int formats = 0;
    const int drop = Log::AddSink({});
    EXPECT_FALSE(Log::Listening());
    Log::Format("Point {}", Counted{&formats});
    EXPECT_EQ(formats, 0);
    {
        LogCapture cap;
        EXPECT_TRUE(Log::Listening());
        Log::Format("Point {}", Counted{&formats});
        EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Point 1"}));
    }
    EXPECT_FALSE(Log::Listening()) << "the capture gone, the dropping sink is left";
    Log::RemoveSink(drop);
    EXPECT_TRUE(Log::Listening());  // no sink at all: lines go to stderr
}

}  // namespace
}  // namespace kh
