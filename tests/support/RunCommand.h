#pragma once
// Runs the kravenholt executable and collects its exit code and output.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kh::test {

struct CommandResult {
    int exitCode = -1;
    std::string out;  // standard output, and standard error when asked for
};

// `args` is appended to the executable's path as shell words; callers quote what needs it.
inline CommandResult RunKravenholt(const std::string& args, bool withStderr = false, const std::string& input = "") {
    std::string cmd = std::string("'") + KH_KRAVENHOLT_EXE + "' " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    cmd = (input.empty() ? "true </dev/null | " : "printf '%s\\n' '" + input + "' | ") + cmd;
    CommandResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace kh::test
