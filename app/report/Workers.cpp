/*
 * Runs a list of campaigns as child processes, keeping up to a given number alive. A single loop
 * fills free slots, collects the children that have ended, counts the new lines in the journals
 * and reports progress, then sleeps briefly. A job is known by its index in the list, which the
 * line counts share and the table of running processes maps to.
 */
#include "report/Workers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kh::app::report {

namespace {

// Newlines in a file grown since the last look, read from where that look stopped.
struct LineCount {
    std::uintmax_t offset = 0;
    std::size_t lines = 0;
    // A journal that does not exist yet leaves the counts alone. A line still being written is
    // counted once its newline arrives.
    void Update(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::uintmax_t>(in.tellg());
        if (size < offset) offset = lines = 0;  // cut back after a torn line
        in.seekg(static_cast<std::streamoff>(offset));
        char buf[8192];
        // The last, short read fails yet still delivers bytes, hence the gcount test: 10000 bytes
        // come as 8192, then 1808, then 0, which ends the loop.
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            const auto n = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < n; ++i) lines += buf[i] == '\n';
            // Advances by what was read, not by the size seen above, as the child may have
            // appended meanwhile.
            offset += n;
        }
    }
};

std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // The size is unsigned, so subtracting 3 from a shorter list would wrap around. Five lines
    // start at index 2, two lines at 0.
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i) last += lines[i] + "\n";
    return last.empty() ? "(nothing on stderr)\n" : last;
}

pid_t Spawn(const CampaignJob& job) {
    // Must come before the spawn, which opens stderr.log inside this folder.
    std::filesystem::create_directories(job.folder);
    const std::string self = SelfPath();
    const std::string err = job.folder + "/stderr.log";
    // These pointers borrow from `self` and `job.args`, which must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const auto& a : job.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) throw std::runtime_error(std::string("cannot start a campaign: ") + std::strerror(rc));
    return pid;
}

}  // namespace

std::string SelfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find this program (/proc/self/exe): " + ec.message());
    return p.string();
}

// `jobs` must be at least 1: with 0 nothing starts and the loop ends at once, with no failure
// listed.
JobsOutcome RunJobs(const std::vector<CampaignJob>& all, int jobs,
                    const std::function<void(std::size_t, std::size_t)>& progress) {
    JobsOutcome out;
    std::vector<LineCount> counts(all.size());
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0, done = 0;
    auto runs = [&] {
        std::size_t n = 0;
        for (const LineCount& c : counts) n += c.lines;
        return n;
    };
    // Counts the lines already in the journals, so a resumed report's progress does not begin at
    // zero.
    for (std::size_t i = 0; i < all.size(); ++i) counts[i].Update(all[i].runsPath);
    for (;;) {
        while (next < all.size() && static_cast<int>(running.size()) < jobs) {
            running[Spawn(all[next])] = next;
            ++next;
        }
        if (running.empty()) break;
        int status = 0;
        // Takes any child of this process, without blocking, until none is left to collect.
        // Several that ended during one sleep are handled in the same pass.
        for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
            const auto it = running.find(pid);
            if (it == running.end()) continue;
            const std::size_t i = it->second;
            running.erase(it);
            ++done;
            // A last look, for lines written since the previous one; the loop below only visits
            // jobs still running.
            counts[i].Update(all[i].runsPath);
            // Death by a signal counts as a failure too. The remaining jobs go on.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                out.failures.push_back(all[i].folder + ": " + Tail(all[i].folder + "/stderr.log"));
        }
        for (const auto& [pid, i] : running) counts[i].Update(all[i].runsPath);
        progress(done, runs());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // For an empty job list this is the only call.
    progress(done, runs());
    return out;
}

}  // namespace kh::app::report
