/*
 * Registers the four command groups on one CLI and joins their runners into a single list.
 */
#include "Commands.h"

#include <CLI/CLI.hpp>

#include "AppCommand.h"
#include "PlayCommand.h"
#include "SaveCommand.h"
#include "report/ReportCommand.h"

namespace kh::app {

std::vector<Command> AllCommands(CLI::App& cli, CommonOptions& common) {
    std::vector<Command> all;
    // The loop keeps the returned list alive, so its elements can be moved out.
    for (auto& c : SaveCommands(cli, common)) all.push_back(std::move(c));
    for (auto& c : PlayCommands(cli, common)) all.push_back(std::move(c));
    for (auto& c : AppCommands(cli, common)) all.push_back(std::move(c));
    for (auto& c : ReportCommands(cli, common)) all.push_back(std::move(c));
    return all;
}

}  // namespace kh::app
