/*
 * Turns the command line into one subcommand run and a process exit code. The subcommands are
 * registered before parsing, the content folder is set between parsing and running, and the parsed
 * subcommand's runner then gives the exit code. An exception that escapes a runner is printed to
 * stderr and becomes 1.
 */
#include "Cli.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <exception>

#include "Commands.h"
#include "content/ContentDir.h"

namespace kh::app {

int RunCli(int argc, char** argv) {
    CLI::App cli{"Kravenholt: an off-road cargo truck game, run headless from the command line.", "kravenholt"};
    cli.set_version_flag("--version", std::string("kravenholt ") + KH_VERSION);
    CommonOptions common;
    cli.add_option("--data-dir", common.dataDir,
                   "Folder of the save file, the promo file and analytics.jsonl "
                   "(default: $KRAVENHOLT_DATA_DIR, else $XDG_DATA_HOME/kravenholt, else ~/.local/share/kravenholt)");
    std::string contentDir;
    cli.add_option("--content-dir", contentDir,
                   "Folder of the designer data (data/*.json; default: $KRAVENHOLT_CONTENT_DIR, else the "
                   "installed share/kravenholt, else the source tree of a development build)")
        ->check(CLI::ExistingDirectory);
    // Zero is allowed, so a bare call passes the parse and reaches the help at the end with exit
    // code 0.
    cli.require_subcommand(0, 1);
    cli.fallthrough();  // --data-dir may also follow the subcommand
    std::vector<Command> commands = AllCommands(cli, common);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as a ParseError, with exit code 0; CLI11's various
        // error codes all become 2.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    content::SetContentDir(contentDir);
    for (auto& c : commands)
        if (c.sub->parsed()) {
            // A fault that escapes a command still unwinds it, so the saves handed to the
            // record writers reach their files before the process ends.
            try {
                return c.run();
            } catch (const std::exception& e) {
                fmt::print(stderr, "kravenholt: {}\n", e.what());
                return 1;
            }
        }
    fmt::print("{}", cli.help());
    return 0;
}

}  // namespace kh::app
