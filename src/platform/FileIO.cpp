#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

namespace kh {
namespace {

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

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::uint8_t> ReadFileCapped(const std::string& path, std::size_t maxBytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) Fail("cannot open", path, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode)) throw FileError(fmt::format("cannot read {}: not a regular file", path));
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw FileError(fmt::format("cannot read {}: {} bytes is more than the limit of {}", path, st.st_size, maxBytes));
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
    if (got > maxBytes) throw FileError(fmt::format("cannot read {}: more than the limit of {} bytes", path, maxBytes));
    out.resize(got);
    return out;
}

void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data) {
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        tmp = fmt::format("{}.tmp-{}-{}", path, ::getpid(), counter++);
        raw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST) Fail("cannot create temporary file for", path, errno);
    }
    if (raw < 0) Fail("cannot create temporary file for", path, EEXIST);
    Fd fd(raw);
    auto failAndRemove = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        Fail(what, path, err);
    };
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failAndRemove("cannot write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) failAndRemove("cannot sync", errno);
    if (::close(fd.Release()) != 0) failAndRemove("cannot close", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) failAndRemove("cannot replace", errno);
    // The rename is durable only once the folder entry is synced.
    const std::string folder = FolderOf(path);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) Fail("new content is in place but its folder cannot be opened to sync:", folder, errno);
    if (::fsync(dir.Get()) != 0 && errno != EINVAL)
        Fail("new content is in place but its folder cannot be synced:", folder, errno);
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

}  // namespace kh
