/*
 * Passes each run it is given to background writers: the record file takes every run, a level's
 * ghost file only a win that beats the best time known. A Target joins a path to its writer and
 * that best time; ghost targets stay in a map, so the time on disk is read once per path. The
 * problem queries wait for the writers, so they belong after the last Keep.
 */
#include "replay/Keeper.h"

#include <fmt/format.h>
#include <filesystem>

#include "platform/FileIO.h"
#include "state/MConstants.h"
#include "state/RecordWriter.h"

namespace kh::app::replay {

// The writer's thread starts with the first write: most runs beat no kept time.
struct Keeper::Target {
    explicit Target(std::string p) : path(std::move(p)) {}
    std::string path;
    std::unique_ptr<state::RecordWriter> writer;
    double best = -1;  // a ghost's time: the kept run's, once known
};

std::string GhostPath(const std::string& dataDir, int mode, int level) {
    const char* word = mode == static_cast<int>(GAME_MODES::MOUNTAIN_LEVELS) ? "mountain"
                       : mode == static_cast<int>(GAME_MODES::FREE)          ? "free"
                                                                             : "level";
    return fmt::format("{}/ghosts/{}-{}.replay", dataDir, word, level);
}

std::optional<Replay> ReadReplay(const std::string& path, bool whole) {
    try {
        return DecodeReplay(ReadFileCapped(path, kMaxFileBytes), whole);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Keeper::Keeper(std::string recordFile, std::string dataDir)
    : recordFile_(std::move(recordFile)), dataDir_(std::move(dataDir)) {}

Keeper::~Keeper() = default;  // each writer writes what waits, then stops

void Keeper::Put(Target& t, const Replay& r) {
    if (!t.writer) t.writer = std::make_unique<state::RecordWriter>(t.path);
    t.writer->Put(EncodeReplay(r));
}

void Keeper::Keep(const Replay& r) {
    if (!recordFile_.empty()) {
        if (!record_) record_ = std::make_unique<Target>(recordFile_);
        Put(*record_, r);
    }
    // Free drive is never won; a level's ghost is its fastest win.
    if (dataDir_.empty() || !r.digest.won || r.mode == static_cast<int>(GAME_MODES::FREE)) return;
    const std::string path = GhostPath(dataDir_, r.mode, r.level);
    auto& t = ghosts_[path];
    if (!t) {
        const auto kept = ReadReplay(path, false);  // only its time
        t = std::make_unique<Target>(path);
        if (kept && kept->digest.won) t->best = kept->digest.runSeconds;
    }
    // A best of -1 means no won run is known. A tie keeps the older ghost: against 42.0 a new 42.0
    // is turned away, while 41.9 replaces it.
    if (t->best >= 0 && t->best <= r.digest.runSeconds) return;
    // The folder may not exist yet; the error code keeps a failure from throwing here.
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(path), ec);
    // Set before the write is done, so a slower run that follows is refused without waiting for
    // the disk.
    t->best = r.digest.runSeconds;
    Put(*t, r);
}

std::string Keeper::RecordProblem() {
    if (!record_ || !record_->writer) return {};
    const auto done = record_->writer->Wait();
    return done.last.empty() ? std::string{} : fmt::format("the replay {} was not written: {}", recordFile_, done.last);
}

std::string Keeper::GhostProblem() {
    // Stops at the first ghost with a problem, in path order.
    for (auto& [path, t] : ghosts_) {
        if (!t->writer) continue;
        const auto done = t->writer->Wait();
        if (!done.last.empty()) return fmt::format("the level's best run was not kept as its ghost: {}", done.last);
    }
    return {};
}

}  // namespace kh::app::replay
