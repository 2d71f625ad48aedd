#pragma once
// Whole-file helpers for save files: capped reads, atomic replacement, moving a bad file aside.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kh {

// A file operation that failed; the message names the path and the system's reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool FileExists(const std::string& path);

// The whole file; FileError if it cannot be read or holds more than `maxBytes`.
std::vector<std::uint8_t> ReadFileCapped(const std::string& path, std::size_t maxBytes);

// Replaces `path` with `data` so that a crash at any moment leaves the old content or the new:
// a temporary file in the same folder is written, synced and renamed over the target, then
// the folder is synced. On failure the temporary is removed, the old file stays, FileError.
void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data);

// Renames `path` to "<path>.unreadable-<UTC yyyymmddThhmmssZ>" (with "-2", "-3"... if taken)
// without replacing anything, and returns the new path; FileError if it cannot.
std::string MoveAside(const std::string& path,
                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace kh
