#pragma once
// The designer's report: both campaigns (and free drive) played from a first start by each
// player model N times, in J processes side by side, every run through the game's own menus,
// garage and saves; DIR gets the runs (results.jsonl), the charts (index.html) and a summary.
#include <cstdint>
#include <string>

namespace kh::app::report {

struct ReportOptions {
    std::string out;
    int campaigns = 100;
    int jobs = 0;  // 0: the machine's cores
    std::uint64_t seed = 1;
    std::string skills;  // comma-separated; empty: every skill
    int levels = 20;     // the last level of each campaign played
    std::string gnuplot = "gnuplot";
};

// Exit code: 0 done, 1 a campaign or the charts failed (or DIR cannot be written), 2 bad
// arguments; both before any run starts.
int RunReport(const ReportOptions& options);

}  // namespace kh::app::report
