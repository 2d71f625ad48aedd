#include "Cli.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

namespace kh::app {

int RunCli(int argc, char** argv) {
    CLI::App cli{"Kravenholt: off-road truck driving, headless"};
    cli.set_version_flag("--version", std::string("kravenholt ") + KH_VERSION);
    std::string dataDir;
    cli.add_option("--data-dir", dataDir, "Folder of the save file and the analytics log");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    fmt::print("{}", cli.help());
    return 0;
}

}  // namespace kh::app
