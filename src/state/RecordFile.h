#pragma once
// Loading and saving one record file in the data folder, shared by the profile and promo
// owners: a missing file is a first run; a file that was read and found unreadable is moved
// aside; a file that is there but cannot be read is left alone and never saved over.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileIO.h"

namespace kh::state {

// Largest record file we accept, on reading and on writing; real profiles are a few kilobytes.
inline constexpr std::size_t kMaxRecordFileBytes = 4u << 20;

// How long a start waits for another process to let go of the data folder.
inline constexpr std::chrono::milliseconds kFolderLockWait{2000};

class RecordFile {
public:
    using Decode = std::function<void(std::span<const std::uint8_t>)>;
    using Encode = std::function<std::vector<std::uint8_t>()>;

    explicit RecordFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Takes the data folder's lock (held while this object lives), then loads. True when the
    // file was there and `decode` took it. False for a first run: no file, a file that could
    // not be read (moved aside, or left alone and then never saved over), or a folder that
    // another process holds (nothing is saved then either). Every case but no file is logged.
    bool Load(const Decode& decode);

    // Writes atomically. A failure is logged, leaves the previous file and stays in failure()
    // until a save succeeds. A record larger than the reader accepts is not written.
    bool Save(const Encode& encode);

    // Why the last save failed; empty when it succeeded or none was made.
    const std::string& failure() const { return failure_; }

private:
    bool Refuse(std::string reason);  // logs and keeps the reason; always false

    std::string path_;
    std::shared_ptr<FolderLock> lock_;
    std::string blocked_;  // why nothing may be saved over the file: a refusal's reason
    std::string failure_;
};

}  // namespace kh::state
