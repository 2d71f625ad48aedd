#pragma once
// Loading and saving one record file in the data folder, shared by the profile and promo
// owners: a missing file is a first run; a file that was read and found unreadable is moved
// aside; a file that is there but cannot be read is left alone and never saved over. Saves
// are written by a thread of the file's own, so that the frame that saves never waits for the
// disk; what a caller asks of the outcome waits for the writes made so far.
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

class RecordWriter;

class RecordFile {
public:
    using Decode = std::function<void(std::span<const std::uint8_t>)>;
    using Encode = std::function<std::vector<std::uint8_t>()>;

    explicit RecordFile(std::string path);
    // Both finish the writes handed over so far first (and log a failure among them).
    ~RecordFile();
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(RecordFile&&) = delete;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const std::string& path() const { return path_; }

    // Takes the data folder's lock (held while this object lives), then loads. True when the
    // file was there and `decode` took it. False for a first run: no file, a file that could
    // not be read (moved aside, or left alone and then never saved over), or a folder that
    // another process holds or whose lock file cannot be used (nothing is saved then either).
    // Every case but no file is logged.
    bool Load(const Decode& decode);

    // Encodes the record now and hands it to the writer, which replaces the file atomically and
    // durably a moment later; a save made while one is being written replaces any still
    // waiting (each holds the whole record). False, logged and kept in failure() at once when
    // nothing may be saved over the file or the record is larger than the reader accepts. A
    // failed write is logged by the next call that settles, leaves the previous file, and stays
    // in failure() until a save succeeds.
    bool Save(const Encode& encode);

    // Waits until every save handed over has been written or has failed; true when the last
    // of them reached the file.
    bool Flush();

    // Why the last save failed; empty when it succeeded or none was made. Waits as Flush does.
    const std::string& failure() const;
    // The same without waiting: what the writes finished so far came to (for a frame).
    const std::string& failureSoFar() const;

private:
    bool Refuse(std::string reason) const;  // logs and keeps the reason; always false
    void Settle(bool wait) const;           // takes in the writer's outcomes (all, when waiting)

    std::string path_;
    std::shared_ptr<FolderLock> lock_;
    std::string blocked_;  // why nothing may be saved over the file: a refusal's reason
    mutable std::string failure_;
    std::unique_ptr<RecordWriter> writer_;  // made at the first save
};

}  // namespace kh::state
