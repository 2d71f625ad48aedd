#pragma once
// One campaign's record on disk, in its own folder: `runs.jsonl` (one JSON line per run, each
// written whole by one write and synced), `profile-K.Gd` (the profile as saved after line K)
// and `done` once the campaign has ended. A campaign cut short resumes from its last whole
// line: the profile saved with that line goes back into the data folder, and a torn line (a
// kill in the middle of a write) is cut off.
#include <string>
#include <vector>

namespace kh::app::report {

class Journal {
public:
    explicit Journal(std::string folder);

    const std::string& folder() const { return folder_; }
    std::string dataDir() const { return folder_ + "/data"; }
    std::string runsPath() const { return folder_ + "/runs.jsonl"; }

    // The whole lines so far (the file is cut after the last of them), with the data folder
    // put back as it was saved with the last one: a fresh folder when there is none.
    std::vector<std::string> Resume();
    // Keeps the profile as saved now, then appends the line; a kill between the two leaves the
    // line out, and the kept profile of the line before is still there to resume from.
    void Append(const std::string& line);
    void MarkDone();
    bool Done() const;

    // The whole lines of a runs file, without touching it.
    static std::vector<std::string> ReadLines(const std::string& path);

private:
    std::string ProfileAfter(std::size_t lines) const;
    std::string folder_;
    std::size_t lines_ = 0;
};

}  // namespace kh::app::report
