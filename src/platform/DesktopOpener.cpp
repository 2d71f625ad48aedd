/*
 * Builds a callback that spawns a program with one argument and blocks its caller until that child
 * process ends.
 */
#include "platform/DesktopOpener.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/Log.h"

extern char** environ;

namespace kh {

std::function<void(const std::string&)> DesktopOpener(std::string program) {
    return [program = std::move(program)](const std::string& url) {
        // argv takes writable pointers, so each call copies both const strings.
        std::string prog = program, arg = url;
        char* argv[] = {prog.data(), arg.data(), nullptr};
        pid_t pid = 0;
        const int err = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
        if (err != 0) {
            Log::Write("Could not start " + prog + ": " + std::strerror(err));
            return;
        }
        int status = 0;
        // A signal can interrupt the wait, so EINTR retries it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
}

}  // namespace kh
