#pragma once
// `kravenholt report`: the designer's report (see Report.h), and the hidden subcommand that
// plays one of its campaigns in a process of its own.
#include <vector>

#include "Commands.h"

namespace kh::app {

std::vector<Command> ReportCommands(CLI::App& cli, CommonOptions& common);

}  // namespace kh::app
