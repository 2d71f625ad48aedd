#pragma once
// Where a session's replays go: the --record file (each run replaces it, so it holds the last
// one), and the data folder's ghosts, one per level: the level's best won run by its time. Both
// are written atomically on a writer thread of their own, as the save file is.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "replay/ReplayFile.h"

namespace kh::state {
class RecordWriter;
}

namespace kh::app::replay {

class Keeper {
public:
    // Either may be empty: no --record file, no ghosts kept.
    Keeper(std::string recordFile, std::string dataDir);
    ~Keeper();
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    void Keep(const Replay& r);

    // Once the writes handed over have settled: why the --record file was not written (empty
    // when it was, or there is none), and why a ghost was not kept.
    std::string RecordProblem();
    std::string GhostProblem();

private:
    struct Target;
    void Put(Target& t, const Replay& r);
    std::string recordFile_, dataDir_;
    std::unique_ptr<Target> record_;
    std::map<std::string, std::unique_ptr<Target>> ghosts_;  // by path
};

// The ghost file of a level in the data folder: ghosts/level-3.replay, ghosts/mountain-12.replay.
std::string GhostPath(const std::string& dataDir, int mode, int level);

// The replay in a file, or nullopt (missing, unreadable, no replay of this format); without
// `whole`, as DecodeReplay reads it then.
std::optional<Replay> ReadReplay(const std::string& path, bool whole = true);

}  // namespace kh::app::replay
