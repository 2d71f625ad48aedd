#pragma once
// The report's campaigns in processes of their own, J at a time: each is this program run again
// as `report-campaign` (the game keeps app-wide state, so one campaign per process), its
// standard error kept in its folder. Progress is read from the campaigns' journals.
#include <functional>
#include <string>
#include <vector>

namespace kh::app::report {

struct CampaignJob {
    std::vector<std::string> args;  // after the program's name
    std::string folder;
    std::string runsPath;
};

struct JobsOutcome {
    std::vector<std::string> failures;  // "campaign ...: the last lines of its stderr"
};

// Runs every job, at most `jobs` at once; `progress` is called about ten times a second with the
// finished jobs and the runs written so far. Ctrl-C or a kill ends the children with the report.
JobsOutcome RunJobs(const std::vector<CampaignJob>& all, int jobs,
                    const std::function<void(std::size_t done, std::size_t runs)>& progress);

// This program, for the children.
std::string SelfPath();

}  // namespace kh::app::report
