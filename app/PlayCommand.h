#pragma once
#include "Commands.h"

namespace kh::app {

// `kravenholt play`: one run (or a retry chain, or the campaign) of a driving scene.
std::vector<Command> PlayCommands(CLI::App& cli, CommonOptions& common);

}  // namespace kh::app
