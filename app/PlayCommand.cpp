#include "PlayCommand.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <memory>

#include "Autopilot.h"
#include "PlaySession.h"

namespace kh::app {

std::vector<Command> PlayCommands(CLI::App& cli, CommonOptions& common) {
    auto opt = std::make_shared<PlayOptions>();
    CLI::App* play = cli.add_subcommand("play", "Play a run of a driving scene");
    play->add_option("--mode", opt->mode, "level, mountain or free")
        ->check(CLI::IsMember({"level", "mountain", "free"}))
        ->default_str("level");
    play->add_option("--level", opt->level, "Level number within the mode (default 1)");
    play->add_option("--truck", opt->truck, "Truck number of the profile (default: the profile's selection)");
    play->add_option("--seed", opt->seed, "Seed of the random numbers (default 1)");
    play->add_flag("--autopilot", opt->autopilot, "Let our driver steer to each checkpoint");
    play->add_flag("--crash", opt->crash, "With --autopilot: drive into the nearest ground or water instead");
    play->add_flag("--json", opt->json, "Print only the final summary, as one JSON object");
    play->add_option("--retry", opt->retries, "Replay the level this many times through the game-over screen's Retry");
    play->add_flag("--next", opt->next, "After a win, go on to the next level through NextLevel");
    play->add_flag("--campaign", opt->campaign, "Play the mode's levels in order through wins and NextLevel");
    play->add_option("--max-seconds", opt->maxGameSeconds, "Give up a run after this much game time (default 900)");
    return {{play, [&common, opt] { return RunPlay(common, *opt); }}};
}

}  // namespace kh::app
