#pragma once
// The command's subcommands. Each registers its options on the CLI and returns its runner.
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kh::app {

struct CommonOptions {
    std::string dataDir;
};

struct Command {
    CLI::App* sub;
    std::function<int()> run;  // exit code: 0 done, 1 failed, 2 bad arguments
};

std::vector<Command> AllCommands(CLI::App& cli, CommonOptions& common);

}  // namespace kh::app
