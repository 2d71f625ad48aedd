#pragma once
// Runs a check in a forked child and returns what it reported: the child's process state
// (a dropped user, a mount namespace) stays out of the test process. GoogleTest assertions do
// not work in the child; `check` returns a description of what went wrong, empty when nothing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>

namespace kh::test {

template <class Check>
std::string InChild(const Check& check) {
    int pipeFds[2];
    // Close-on-exec: what the child starts (a server left running) must not hold the report open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string report = check();
        const ssize_t n = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(n == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child ended with status " + std::to_string(status) + ")";
    return report;
}

}  // namespace kh::test
