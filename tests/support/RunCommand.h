#pragma once
// Runs the kravenholt executable and collects its exit code and output.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace kh::test {

// One JSON value per non-empty line of a printout (the --json screens of `kravenholt app`).
inline std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

struct CommandResult {
    int exitCode = -1;  // 124: stopped by the time bound below
    std::string out;    // standard output, and standard error when asked for
    std::string err;    // standard error when it was not asked for in `out`
};

// `feed` is a shell command whose output becomes the standard input, e.g. "true" for an input
// that ends at once, or "(printf p; sleep 5)" for one that stays open. A run that hangs is
// stopped after four minutes.
inline CommandResult RunKravenholtFed(const std::string& args, const std::string& feed, bool withStderr = false) {
    char errPath[] = "/tmp/kh-test-stderr-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    std::string cmd = feed + " | timeout -k 10 240 '" + KH_KRAVENHOLT_EXE + "' " + args +
                      (withStderr ? " 2>&1" : std::string(" 2>'") + errPath + "'");
    CommandResult r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ostringstream err;
    err << std::ifstream(errPath).rdbuf();
    r.err = err.str();
    unlink(errPath);
    return r;
}

// `args` is appended to the executable's path as shell words; callers quote what needs it.
// `input`, when given, is typed as one line, after which the input ends.
inline CommandResult RunKravenholt(const std::string& args, bool withStderr = false, const std::string& input = "") {
    return RunKravenholtFed(args, input.empty() ? "true" : "printf '%s\\n' '" + input + "'", withStderr);
}

}  // namespace kh::test
