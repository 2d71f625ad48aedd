#pragma once
// A copy of the data folder's records and settings in a fresh folder under the temporary
// folder, where `app` tries its scripted presses first, so a bad one saves nothing (or an empty
// one, where a replay plays on the profile it carries). Removed at the end; each one holds a lock of its own while it
// lives, so that the folders of runs that were killed are told apart and swept by the next one.
#include <string>

namespace kh::app {

class Sandbox {
public:
    // Sweeps stale sandboxes, then copies (with an empty `dataDir`, nothing). Throws
    // std::runtime_error naming the file and the reason when the copy cannot be made.
    explicit Sandbox(const std::string& dataDir);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& path() const { return path_; }

private:
    void Remove();

    std::string path_;
    int lock_ = -1;  // flock on "<path>/sandbox.lock" while this lives
};

// Removes this user's sandboxes under `tempDir` whose run is gone: their lock is free, or
// they have no lock and are over an hour old (a run killed as it made one).
void SweepStaleSandboxes(const std::string& tempDir);

}  // namespace kh::app
