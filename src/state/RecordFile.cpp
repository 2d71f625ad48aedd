#include "state/RecordFile.h"

#include <exception>
#include <system_error>

#include <fmt/format.h>

#include "platform/Log.h"
#include "state/RecordWriter.h"

namespace kh::state {

RecordFile::RecordFile(std::string path) : path_(std::move(path)) {}

RecordFile::~RecordFile() {
    if (writer_) Flush();
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this == &other) return *this;
    if (writer_) Flush();  // the writes handed over are settled before the file is given up
    path_ = std::move(other.path_);
    lock_ = std::move(other.lock_);
    blocked_ = std::move(other.blocked_);
    failure_ = std::move(other.failure_);
    writer_ = std::move(other.writer_);
    return *this;
}

bool RecordFile::Load(const Decode& decode) {
    try {
        lock_ = FolderLock::Acquire(FolderOf(path_), kFolderLockWait);
    } catch (const FolderBusyError& e) {
        blocked_ = e.what();
        Log::Write(blocked_);
        return false;
    } catch (const FolderLockError& e) {
        // Going on without the lock could lose another process's changes, or have ours lost.
        blocked_ = fmt::format("{}; nothing is saved while the data folder cannot be locked", e.what());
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

bool RecordFile::Refuse(std::string reason) const {
    Settle(true);  // a write still under way must not report after this refusal
    failure_ = std::move(reason);
    Log::Write("Save failed: " + failure_);
    return false;
}

void RecordFile::Settle(bool wait) const {
    if (!writer_) return;
    RecordWriter::Outcomes done = wait ? writer_->Wait() : writer_->Take();
    for (const std::string& f : done.failures) Log::Write("Save failed: " + f);
    if (done.any) failure_ = std::move(done.last);
}

bool RecordFile::Save(const Encode& encode) {
    if (!blocked_.empty()) return Refuse(blocked_);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encode();
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }
    if (bytes.size() > kMaxRecordFileBytes)
        return Refuse(fmt::format("the record is {} bytes, more than the {} that a file may hold; {} is kept as it was",
                                  bytes.size(), kMaxRecordFileBytes, path_));
    if (!writer_) {
        try {
            writer_ = std::make_unique<RecordWriter>(path_);
        } catch (const std::system_error& e) {  // no thread to be had: this save is lost, the next tries again
            return Refuse(fmt::format("cannot start the writer of {}: {}", path_, e.what()));
        }
    }
    Settle(false);
    writer_->Put(std::move(bytes));
    return true;
}

bool RecordFile::Flush() {
    Settle(true);
    return failure_.empty();
}

const std::string& RecordFile::failure() const {
    Settle(true);
    return failure_;
}

const std::string& RecordFile::failureSoFar() const {
    Settle(false);
    return failure_;
}

}  // namespace kh::state
