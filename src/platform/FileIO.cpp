#include "platform/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

#include <fmt/format.h>

namespace kh {
namespace {

std::atomic<int> g_writeFailure{0};
std::atomic<std::int64_t> g_writeDelayMs{0};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw FileError(fmt::format("{} {}: {}", what, path, std::strerror(err)));
}

// Closes on every path out; a failed close after writing is checked by WriteFileAtomic itself.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() { int f = fd_; fd_ = -1; return f; }

private:
    int fd_;
};

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The final target of a chain of symbolic links (the path itself when it is none); a
// dangling link gives the path it points at, so that a first save creates the target.
std::string ResolveLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf) Fail("cannot follow the link", at, n < 0 ? errno : ENAMETOOLONG);
        std::string next(buf, static_cast<std::size_t>(n));
        at = next.starts_with('/') ? next : fmt::format("{}/{}", FolderOf(at), next);
    }
    Fail("cannot follow the link", path, ELOOP);
}

std::string TemporaryPrefix(const std::string& target) { return NameOf(target) + ".tmp-"; }

// Writes all of `data` or reports why not; the injected failure stands in for a full disk.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        if (const int injected = g_writeFailure.load()) {
            errno = injected;
            return false;
        }
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::vector<std::uint8_t> ReadFileCapped(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that a FIFO under the name cannot hold the open; regular files ignore it.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) Fail("cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode)) throw FileError(fmt::format("cannot read {}: not a regular file", path));
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw FileTooLargeError(
            fmt::format("cannot read {}: {} bytes is more than the limit of {}", path, st.st_size, maxBytes));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read to end of file rather than trusting the size: the file may have changed since fstat.
    for (;;) {
        if (got == out.size()) {
            if (out.size() >= maxBytes + 1) break;
            out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd.Get(), out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot read", path, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes)
        throw FileTooLargeError(fmt::format("cannot read {}: more than the limit of {} bytes", path, maxBytes));
    out.resize(got);
    return out;
}

void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data) {
    static std::atomic<unsigned> counter{0};
    const std::string target = ResolveLinks(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    std::string tmp;
    int raw = -1;
    // The temporary is locked while it is in use, so that a sweep can tell it from one whose
    // writer died. A sweep may take a fresh name's lock and remove it first: then try another.
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        tmp = fmt::format("{}.tmp-{}-{}", target, ::getpid(), counter++);
        raw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0) {
            if (errno != EEXIST) Fail("cannot create temporary file for", path, errno);
            continue;
        }
        struct stat st {};
        if (::flock(raw, LOCK_EX | LOCK_NB) != 0 || ::fstat(raw, &st) != 0 || st.st_nlink == 0) {
            ::close(raw);
            raw = -1;
        }
    }
    if (raw < 0) Fail("cannot create temporary file for", path, EEXIST);
    Fd fd(raw);
    auto failAndRemove = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        Fail(what, path, err);
    };
    // Root saving a user's file (a run with sudo) hands it back: a file root kept with the
    // user's 0600 bits would lock its owner out. The owner goes first, as it clears set-id bits.
    if (replacing && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != ::getegid()) &&
        ::fchown(fd.Get(), old.st_uid, old.st_gid) != 0)
        failAndRemove("cannot keep the owner of", errno);
    if (replacing && ::fchmod(fd.Get(), old.st_mode & 07777) != 0) failAndRemove("cannot keep the permissions of", errno);
    if (!WriteAll(fd.Get(), data.data(), data.size())) failAndRemove("cannot write", errno);
    if (::fsync(fd.Get()) != 0) failAndRemove("cannot sync", errno);
    // The duplicate keeps the temporary's lock over the rename; the close is checked first.
    Fd keepLock(::dup(fd.Get()));
    if (keepLock.Get() < 0) failAndRemove("cannot write", errno);
    if (::close(fd.Release()) != 0) failAndRemove("cannot close", errno);
    if (const auto delay = g_writeDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (::rename(tmp.c_str(), target.c_str()) != 0) failAndRemove("cannot replace", errno);
    // The rename is durable only once the folder entry is synced.
    const std::string folder = FolderOf(target);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail("new content is in place but its folder cannot be opened to sync:", folder, errno);
    if (::fsync(dir.Get()) != 0 && errno != EINVAL)
        Fail("new content is in place but its folder cannot be synced:", folder, errno);
}

void RemoveAbandonedTemporaries(const std::string& path) {
    std::string target;
    try {
        target = ResolveLinks(path);
    } catch (const FileError&) {
        return;  // a broken chain of links: there is nothing of ours to sweep
    }
    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> candidates;
    while (const dirent* e = ::readdir(d))
        if (std::string_view(e->d_name).starts_with(prefix)) candidates.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : candidates) {
        const std::string p = fmt::format("{}/{}", folder, name);
        Fd fd(::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        // Its writer holds the lock until the temporary is renamed or removed.
        if (fd.Get() >= 0 && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) ::unlink(p.c_str());
    }
}

std::string MoveAside(const std::string& path, std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc {};
    ::gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = fmt::format("{}.unreadable-{}", path, stamp);
    for (int n = 1; n <= 1000; ++n) {
        std::string target = n == 1 ? base : fmt::format("{}-{}", base, n);
        // A hard link never replaces an existing name; the original goes only once the copy exists.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                const int err = errno;
                ::unlink(target.c_str());
                Fail("cannot move aside", path, err);
            }
            return target;
        }
        if (errno == EEXIST) continue;
        if (errno != EPERM && errno != EXDEV && errno != ENOTSUP) Fail("cannot move aside", path, errno);
        // No hard links on this file system: rename, after checking the name is free.
        if (FileExists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) Fail("cannot move aside", path, errno);
        return target;
    }
    throw FileError(fmt::format("cannot move aside {}: every name up to {}-1000 is taken", path, base));
}

void AppendToFile(const std::string& path, std::string_view text) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.Get() < 0) Fail("cannot open", path, errno);
    if (!WriteAll(fd.Get(), text.data(), text.size())) Fail("cannot append to", path, errno);
}

std::shared_ptr<FolderLock> FolderLock::Acquire(const std::string& folder, std::chrono::milliseconds wait) {
    static std::mutex mutex;
    static std::map<std::pair<pid_t, std::string>, std::weak_ptr<FolderLock>> held;
    // One spelling per folder, so that two owners in this process share one lock; a forked
    // child is another process and locks for itself.
    char real[PATH_MAX];
    const auto key = std::make_pair(::getpid(), ::realpath(folder.c_str(), real) ? std::string(real) : folder);
    std::lock_guard guard(mutex);
    if (auto lock = held[key].lock()) return lock;
    const std::string file = key.second + "/kravenholt.lock";
    // Read access is enough for flock, and lets a read-only folder that has a lock file lock.
    // Non-blocking, so that a FIFO under the name cannot hold the open.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        const int err = errno;
        struct stat st {};
        // No lock file, and a folder that cannot take one: nothing can be saved there either.
        const bool unwritable = err == EROFS || err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT ||
                                err == ENOENT || err == ENOTDIR;
        if (::lstat(file.c_str(), &st) != 0) {
            if (unwritable) Fail("cannot create the lock file", file, err);
        } else if (err == EACCES && st.st_uid != ::geteuid()) {
            // Most likely left by a run as another user (sudo): say whose it is.
            throw FolderLockError(
                fmt::format("cannot open the lock file {}: {} (it belongs to user {})", file, std::strerror(err), st.st_uid));
        }
        throw FolderLockError(fmt::format("cannot open the lock file {}: {}", file, std::strerror(err)));
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw FolderLockError(fmt::format("cannot look at the lock file {}: {}", file, std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) throw FolderLockError(fmt::format("the lock file {} is not a regular file", file));
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw FolderLockError(fmt::format("cannot lock {}: {}", file, std::strerror(errno)));
        if (std::chrono::steady_clock::now() >= until)
            throw FolderBusyError(fmt::format("the data folder {} is in use by another process", folder));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::shared_ptr<FolderLock> lock(new FolderLock(fd.Release()));
    held[key] = lock;
    return lock;
}

FolderLock::~FolderLock() { ::close(fd_); }

void InjectWriteFailure(int err) { g_writeFailure.store(err); }

void InjectWriteDelay(std::chrono::milliseconds delay) { g_writeDelayMs.store(delay.count()); }

}  // namespace kh
