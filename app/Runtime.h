#pragma once
// What every command sets up before the game runs: the engine, the data folder, the settings
// overrides, the app-start state and the scenes.
#include <memory>
#include <string>

#include "platform/Engine.h"

namespace kh::app {

// The data folder the command line names (see ResolveDataDir), created if needed; throws
// std::runtime_error with the path on failure.
std::string DataDirReady(const std::string& cliDataDir);

// Why a save of the run's records (the profile, the promo record) failed; empty when none
// did. With `wait`, once the writes handed over so far have settled, so that after an empty
// answer every save made is on disk.
std::string SaveProblem(bool wait);

class Runtime {
public:
    // Creates the data folder if needed; throws std::runtime_error with the path on failure.
    explicit Runtime(const std::string& cliDataDir, std::unique_ptr<Clock> clock = nullptr);

    Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kh::app
