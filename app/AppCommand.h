#pragma once
// `kravenholt app`: the whole app from its start-up, through the menus into the driving
// scenes and back.
#include <vector>

#include "Commands.h"

namespace kh::app {

std::vector<Command> AppCommands(CLI::App& cli, CommonOptions& common);

}  // namespace kh::app
