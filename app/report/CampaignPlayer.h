#pragma once
// One campaign of a report, played by a player model in a process of its own: the app as a
// phone starts it, on the campaign's own data folder, through the menus' and the garage's own
// buttons (as `app --press` presses them), each run driven by the skill's driver (as
// `play --autopilot --skill` drives it), one line per run in the campaign's journal.
#include <string>

#include "report/CampaignPlan.h"

namespace kh::app::report {

struct CampaignOptions {
    CampaignId id;
    std::string folder;  // the campaign's own: data/, runs.jsonl, the kept profile
};

// Plays (or resumes) the campaign to its end and marks it done. Exit code 0, or 1 with the
// reason on stderr.
int PlayCampaign(const CampaignOptions& options);

}  // namespace kh::app::report
