#include "state/RecordFile.h"

#include <exception>
#include <filesystem>

#include "platform/FileIO.h"
#include "platform/Log.h"

namespace kh::state {

namespace {

// A writer killed between creating its temporary and the rename leaves "<file>.tmp-…" behind.
// One owner per app run writes the file, so at load time no other writer can be using one.
void RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) fs::remove(it->path(), ec);
}

}  // namespace

bool RecordFile::Load(const Decode& decode) {
    RemoveStaleTemporaries(path_);
    if (!FileExists(path_)) return false;
    Log::Write("Path " + path_);
    std::string reason;
    try {
        decode(ReadFileCapped(path_, kMaxRecordFileBytes));
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    try {
        std::string aside = MoveAside(path_);
        Log::Write("Unreadable file " + path_ + " (" + reason + ") moved aside to " + aside);
    } catch (const std::exception& e) {
        blocked_ = true;
        Log::Write("Unreadable file " + path_ + " (" + reason + ") could not be moved aside (" + e.what() +
                   "); it is left as it is and nothing will be saved over it");
    }
    return false;
}

bool RecordFile::Save(const Encode& encode) {
    if (blocked_) {
        Log::Write("Save skipped: " + path_ + " holds an unreadable file that could not be moved aside");
        return false;
    }
    try {
        WriteFileAtomic(path_, encode());
        return true;
    } catch (const std::exception& e) {
        Log::Write(std::string("Save failed: ") + e.what());
        return false;
    }
}

}  // namespace kh::state
