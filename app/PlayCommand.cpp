/*
 * Declares the options of the play subcommand and returns it paired with the action that runs it.
 * Parsing fills two option sets, one for a new run and one for a replay, and the action then picks
 * between them by whether a replay file was given. Rules between options are declared here, so a
 * bad combination fails in parsing, before a session starts.
 */
#include "PlayCommand.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "FrontOptions.h"
#include "OptionChecks.h"
#include "PlaySession.h"
#include "replay/ReplaySession.h"
#include "report/Skill.h"

namespace kh::app {

std::vector<Command> PlayCommands(CLI::App& cli, CommonOptions& common) {
    // The options write into these objects after this function has returned. The action's copies
    // of the pointers keep them alive, so the returned command must outlive parsing.
    auto opt = std::make_shared<PlayOptions>();
    auto replay = std::make_shared<ReplayOptions>();
    CLI::App* play = cli.add_subcommand("play", "Play a run of a driving scene");
    // The default string is only the text shown in the help; without the option the mode stays as
    // PlayOptions sets it.
    play->add_option("--mode", opt->mode, "level, mountain or free")
        ->check(CLI::IsMember({"level", "mountain", "free"}))
        ->default_str("level");
    // Has no range check here, because the valid levels depend on the mode's scene: the session
    // checks the number against its content.
    play->add_option("--level", opt->level, "Level number within the mode (default 1)");
    // The check also keeps out 0, which the session takes as "use the profile's selection".
    play->add_option("--truck", opt->truck, "Truck number of the profile, from 1 (default: the profile's selection)")
        ->check(kNumber);
    play->add_option("--seed", opt->seed, "Seed of the random numbers (default 1)")->check(kSeed);
    CLI::Option* autopilot = play->add_flag("--autopilot", opt->autopilot, "Let our driver steer to each checkpoint");
    play->add_flag("--crash", opt->crash, "With --autopilot: drive into the nearest ground or water instead")
        ->needs(autopilot);
    play->add_option("--skill", opt->skill,
                     "With --autopilot: drive as the report's player model of that skill (" + report::SkillNames() + ")")
        ->check([](const std::string& s) {
            // An empty string accepts the value; other text is the error shown.
            return report::SkillNamed(s) ? std::string() : "unknown skill \"" + s + "\" (" + report::SkillNames() + ")";
        })
        ->needs(autopilot);
    play->add_flag("--json", opt->json, "Print only the final summary, as one JSON object");
    // Counts the replays after the first run: 2 means up to three runs, and these come before
    // --next or --campaign goes on.
    play->add_option("--retry", opt->retries, "Replay the level this many times through the game-over screen's Retry")
        ->check(kCount);
    play->add_flag("--next", opt->next, "After a win, go on to the next level through NextLevel");
    play->add_flag("--campaign", opt->campaign, "Play the mode's levels in order through wins and NextLevel");
    // The session starts this clock anew for each run, so a retry or a next level gets the full
    // time again.
    play->add_option("--max-seconds", opt->maxGameSeconds,
                     "Give up a run after this many seconds of play, paused time included (default 900)")
        ->check(kSeconds);
    play->add_flag("--unlocked", opt->unlocked,
                   "Development: also play locked levels and trucks; a locked truck is not saved as the selected one");
    play->add_flag("--log", opt->log, "Print the game's development log lines on stderr");
    AddFrontOptions(*play, opt->front, opt->windowScript);
    play->add_flag("--double-reward", opt->doubleReward, "After a win, press the game-over screen's double-reward video button");
    AddAdOptions(*play, opt->ads);
    play->add_option("--record", opt->recordFile,
                     "Write the run's replay to FILE (with --retry or --next, the last run's)");
    play->add_option(
        "--ghost", opt->ghostFile,
        "By hand in the window: draw the truck of the replay FILE beside yours (else the level's best run)");
    CLI::Option* keys = play->add_option("--keys", opt->keysFile,
                     "Drive headless by keys typed at moments of the run, from FILE (lines: SECONDS KEY...)");
    // The frame loop takes a key script ahead of the autopilot, which would otherwise be left out
    // without a word.
    keys->excludes(autopilot);
    // Declared after the others because the loop below excludes only options that already exist: a
    // new one belongs above it.
    CLI::Option* replayFile =
        play->add_option("--replay", replay->file,
                         "Play the replay FILE again with no input of its own and check that it ends "
                         "as recorded (with --front, at real time)");
    // A replay sets itself up as it was recorded: of the options only these go with it.
    for (CLI::Option* o : play->get_options())
        if (o != replayFile && o->get_name() != "--help" && o->get_name() != "--json" && o->get_name() != "--log" &&
            o->get_name() != "--front" && o->get_name() != "--window-script" && o->get_name() != "--data-dir")
            replayFile->excludes(o);
    return {{play, [&common, opt, replay, play] {
                 if (replay->file.empty()) return RunPlay(common, *opt);
                 replay->json = opt->json;
                 replay->log = opt->log;
                 // Copied only when typed, so that a replay without --front keeps the default of
                 // ReplayOptions and not that of a new run.
                 if (play->count("--front")) replay->front = opt->front;
                 replay->windowScript = opt->windowScript;
                 return RunReplay(common, *replay);
             }}};
}

}  // namespace kh::app
