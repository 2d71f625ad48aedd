#include "state/RecordFile.h"

#include <exception>

#include <fmt/format.h>

#include "platform/Log.h"

namespace kh::state {

bool RecordFile::Load(const Decode& decode) {
    try {
        lock_ = FolderLock::Acquire(FolderOf(path_), kFolderLockWait);
    } catch (const FolderBusyError& e) {
        blocked_ = e.what();
        Log::Write(blocked_);
        return false;
    } catch (const FileError& e) {
        // No lock file can be made here (a read-only folder, say): then no save can be either.
        Log::Format("Going on without the data folder's lock: {}", e.what());
    }
    // The lock is ours, so any temporary without a live writer is a killed save's leftover.
    RemoveAbandonedTemporaries(path_);
    if (!FileExists(path_)) return false;
    Log::Write("Path " + path_);
    std::string reason;
    try {
        decode(ReadFileCapped(path_, kMaxRecordFileBytes));
        return true;
    } catch (const FileTooLargeError& e) {
        reason = e.what();
    } catch (const FileError& e) {
        // Not a read of bad content but no read at all (permission, I/O error, not a file):
        // the progress in it may be fine, so it is neither moved nor replaced.
        blocked_ = fmt::format("{}; it is left as it is and nothing will be saved over it", e.what());
        Log::Write(blocked_);
        return false;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    try {
        std::string aside = MoveAside(path_);
        Log::Write("Unreadable file " + path_ + " (" + reason + ") moved aside to " + aside);
    } catch (const std::exception& e) {
        blocked_ = fmt::format("unreadable file {} ({}) could not be moved aside ({}); it is left as it is and "
                               "nothing will be saved over it",
                               path_, reason, e.what());
        Log::Write(blocked_);
    }
    return false;
}

bool RecordFile::Refuse(std::string reason) {
    failure_ = std::move(reason);
    Log::Write("Save failed: " + failure_);
    return false;
}

bool RecordFile::Save(const Encode& encode) {
    if (!blocked_.empty()) return Refuse(blocked_);
    try {
        const std::vector<std::uint8_t> bytes = encode();
        if (bytes.size() > kMaxRecordFileBytes)
            return Refuse(fmt::format("the record is {} bytes, more than the {} that a file may hold; {} is kept "
                                      "as it was",
                                      bytes.size(), kMaxRecordFileBytes, path_));
        WriteFileAtomic(path_, bytes);
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }
    failure_.clear();
    return true;
}

}  // namespace kh::state
