#pragma once
// Whole-file helpers for save files: capped reads, atomic replacement, moving a bad file aside,
// appends, and the lock that keeps one writing process per data folder.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// A file operation that failed; the message names the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file could be read but holds more than the caller's limit: its content is refused.
class FileTooLargeError : public FileError {
public:
    using FileError::FileError;
};

// The data folder's lock cannot be taken: its lock file is there but cannot be used (not a
// regular file, no access). Going on without it could lose another process's changes.
class FolderLockError : public FileError {
public:
    using FileError::FileError;
};

// Another process holds the data folder's lock; the message names the folder.
class FolderBusyError : public FolderLockError {
public:
    using FolderLockError::FolderLockError;
};

// The folder part of `path` ("." for a bare name, "/" for a name at the root).
std::string FolderOf(const std::string& path);

// False only when nothing is at `path` (or a folder on the way is missing). A file that is
// there but cannot be looked at counts as existing, so that reading it reports why.
bool FileExists(const std::string& path);

// The whole file. Only a regular file is opened for reading (a FIFO or device is refused
// without blocking). FileError if it cannot be opened or read, FileTooLargeError if it holds
// more than `maxBytes`.
std::vector<std::uint8_t> ReadFileCapped(const std::string& path, std::size_t maxBytes);

// Replaces `path` with `data` so that a crash at any moment leaves the old content or the new:
// a temporary file in the same folder is written, synced and renamed over the target, then
// the folder is synced. A symbolic link is followed: its final target is replaced, in the
// target's folder, and the link stays. The replaced file's permission bits are kept, and so are
// its owner and group when we may keep them (root saving a user's file). On failure the
// temporary is removed, the old file stays, FileError.
void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data);

// Removes the temporaries that WriteFileAtomic left for `path` when its writer died; a live
// writer's temporary (in this or another process) is left alone.
void RemoveAbandonedTemporaries(const std::string& path);

// Renames `path` to "<path>.unreadable-<UTC yyyymmddThhmmssZ>" (with "-2", "-3"... if taken)
// without replacing anything, and returns the new path; FileError if it cannot.
std::string MoveAside(const std::string& path,
                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Appends `text` to `path`, creating it; FileError if the whole text could not be written.
void AppendToFile(const std::string& path, std::string_view text);

// An exclusive lock on "<folder>/kravenholt.lock" for as long as a handle is kept. Handles on
// one folder within a process share the lock. Waits up to `wait` for another process to let
// go, then throws FolderBusyError. FolderLockError when the lock file is there but cannot be
// opened or is no regular file (a FIFO is refused without blocking); plain FileError when
// there is none and the folder cannot take one (read-only, unwritable, full), where no save
// can be made either.
class FolderLock {
public:
    static std::shared_ptr<FolderLock> Acquire(const std::string& folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// For tests: every later write of these helpers fails with `err` (ENOSPC for a full disk);
// 0 ends it.
void InjectWriteFailure(int err);
// For tests: every later WriteFileAtomic waits this long before its rename, as a slow disk
// would; 0 ends it.
void InjectWriteDelay(std::chrono::milliseconds delay);

}  // namespace kh
