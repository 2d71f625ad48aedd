/*
 * Adds the two front-end options to a subcommand, bound to strings that the caller must keep alive
 * until parsing is done, since CLI11 writes the results through these references.
 */
#pragma once
// The front-end options that `app` and `play` share.
#include <CLI/CLI.hpp>
#include <string>

namespace kh::app {

inline void AddFrontOptions(CLI::App& cmd, std::string& front, std::string& windowScript) {
    cmd.add_option("--front", front,
                   "Where to play by hand: window, terminal, or auto (the window when there is a display)")
        ->check(CLI::IsMember({"auto", "window", "terminal"}))
        ->default_str("auto");
    cmd.add_option("--window-script", windowScript,
                   "Test hook: a file of timed synthetic events and screenshots for the window");
}

}  // namespace kh::app
