#include "Sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/FileIO.h"
#include "state/RecordFile.h"

namespace kh::app {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "kravenholt-app-";
constexpr const char* kLockName = "/sandbox.lock";
constexpr std::time_t kUnlockedAge = 3600;  // seconds

void RemoveAll(const std::string& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);  // links inside are removed, never followed
}

}  // namespace

void SweepStaleSandboxes(const std::string& tempDir) {
    DIR* d = ::opendir(tempDir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (std::string_view(e->d_name).starts_with(kPrefix)) names.emplace_back(e->d_name);
    ::closedir(d);
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        const std::string dir = fmt::format("{}/{}", tempDir, name);
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const int fd = ::open((dir + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && now - st.st_mtime > kUnlockedAge) RemoveAll(dir);
            continue;
        }
        // Its run holds the lock until the folder is gone; a free one is a killed run's.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveAll(dir);
        ::close(fd);
    }
}

Sandbox::Sandbox(const std::string& dataDir) {
    const std::string temp = fs::temp_directory_path().string();
    SweepStaleSandboxes(temp);
    for (int attempt = 0; attempt < 10 && lock_ < 0; ++attempt) {
        std::string dir = fmt::format("{}/{}XXXXXX", temp, kPrefix);
        if (!::mkdtemp(dir.data()))
            throw std::runtime_error(
                fmt::format("cannot make a folder in {} to play in: {}", temp, std::strerror(errno)));
        const int fd = ::open((dir + kLockName).c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        struct stat st {};
        // A sweep that came in between takes the lock first and removes the folder: try another.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            path_ = dir;
            lock_ = fd;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (lock_ < 0) throw std::runtime_error("cannot make a folder in " + temp + " to play in");
    if (dataDir.empty()) return;
    try {
        for (const char* name : {"/GameState.Gd", "/Promodata.Gd", "/settings.json"}) {
            const std::string from = dataDir + name;
            if (!FileExists(from)) continue;
            try {
                const std::vector<std::uint8_t> bytes = ReadFileCapped(from, state::kMaxRecordFileBytes);
                AppendToFile(path_ + name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            } catch (const FileTooLargeError&) {
                // The run refuses it too and starts as if it were not there; so does the trial.
            }
        }
    } catch (const FileError& e) {
        Remove();
        throw std::runtime_error(fmt::format(
            "the presses are tried on a copy of the data folder first, and it cannot be made: {}", e.what()));
    }
}

Sandbox::~Sandbox() { Remove(); }

void Sandbox::Remove() {
    if (lock_ < 0) return;
    RemoveAll(path_);  // under the lock, so that no sweep takes the folder for a dead run's
    ::close(lock_);
    lock_ = -1;
}

}  // namespace kh::app
