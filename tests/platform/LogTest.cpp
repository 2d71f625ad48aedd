#include <gtest/gtest.h>

#include "platform/Log.h"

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

}  // namespace
}  // namespace kh
