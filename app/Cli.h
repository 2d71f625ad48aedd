#pragma once

namespace kh::app {

// The `kravenholt` command. Returns the process exit code (2 for bad arguments).
int RunCli(int argc, char** argv);

}  // namespace kh::app
