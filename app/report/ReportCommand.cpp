/*
 * Registers two subcommands with the command-line parser and pairs each with the function that
 * carries it out. One takes a user's options for a whole report; the other plays a single campaign
 * in its own process. Parsing writes into option objects shared with the returned commands, so the
 * order is register, parse, then run.
 */
#include "report/ReportCommand.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "OptionChecks.h"
#include "report/CampaignPlayer.h"
#include "report/Report.h"

namespace kh::app {

std::vector<Command> ReportCommands(CLI::App& cli, CommonOptions& common) {
    (void)common;
    // Shared with the lambda returned below: the parser keeps references to these fields and fills
    // them after this function has returned, so a plain local would be gone by then.
    auto opt = std::make_shared<report::ReportOptions>();
    CLI::App* rep =
        cli.add_subcommand("report",
                           "Play both campaigns many times with player models of each skill and chart how hard and how "
                           "dear the game is (DIR/index.html, DIR/results.jsonl)");
    rep->add_option("--out", opt->out, "Folder of the report; a report cut short there is resumed")->required();
    rep->add_option("--campaigns", opt->campaigns, "Campaigns played per skill (default 100)")->check(kNumber);
    rep->add_option("--jobs", opt->jobs, "Processes side by side (default: the machine's cores)")->check(kNumber);
    rep->add_option("--seed", opt->seed, "Seed of the report's runs (default 1)")->check(kSeed);
    rep->add_option("--skill", opt->skills, "Skills played, comma-separated (default: all)");
    rep->add_option("--levels", opt->levels, "Play each campaign up to this level (1 to 20, default 20)")
        ->check(CLI::Range(1, 20));
    rep->add_option("--gnuplot", opt->gnuplot, "The gnuplot program that draws the charts (default: gnuplot)");

    auto one = std::make_shared<report::CampaignOptions>();
    CLI::App* campaign = cli.add_subcommand("report-campaign", "One campaign of a report (run by `report`)");
    campaign->group("");  // not in the help: the report runs it
    // Required, like the four below, so that a child started without its full set stops in the
    // parser instead of playing some default campaign.
    campaign->add_option("--skill", one->id.skill)->required();
    campaign->add_option("--campaign", one->id.campaign)->required()->check(kNumber);
    campaign->add_option("--seed", one->id.seed)->required()->check(kSeed);
    campaign->add_option("--levels", one->id.levels)->required()->check(CLI::Range(1, 20));
    campaign->add_option("--folder", one->folder)->required();
    // The parser takes any text as a skill, so the name is checked here: an unknown one gives 2,
    // the code for bad arguments, before PlayCampaign is reached.
    return {{rep, [opt] { return report::RunReport(*opt); }}, {campaign, [one] {
                                                                   if (!report::SkillNamed(one->id.skill)) return 2;
                                                                   return report::PlayCampaign(*one);
                                                               }}};
}

}  // namespace kh::app
