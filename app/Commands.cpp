#include "Commands.h"

#include <CLI/CLI.hpp>

namespace kh::app {

std::vector<Command> AllCommands(CLI::App& cli, CommonOptions& common) {
    (void)cli;
    (void)common;
    return {};
}

}  // namespace kh::app
