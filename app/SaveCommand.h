#pragma once
#include "Commands.h"

namespace kh::app {

// `kravenholt save show|set|reset`: look at and edit the save file and the promo file.
std::vector<Command> SaveCommands(CLI::App& cli, CommonOptions& common);

}  // namespace kh::app
