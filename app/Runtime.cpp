/*
 * Prepares what a command needs before the game runs, and afterwards tells whether its saves
 * failed. The constructor makes the data folder, loads the overrides from it, builds the engine
 * with its physics, points it at the folder and resets the app-start state.
 */
#include "Runtime.h"

#include <filesystem>
#include <stdexcept>

#include "content/AppRunState.h"
#include "platform/Settings.h"
#include "platform/physics/PhysicsWorld.h"
#include "promo/PromoDataController.h"
#include "state/PlayerDataController.h"

namespace kh::app {

std::string DataDirReady(const std::string& cliDataDir) {
    std::string dir = ResolveDataDir(cliDataDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dir + ": " + ec.message());
    return dir;
}

std::string SaveProblem(bool wait) {
    if (const auto* p = PlayerDataController::Instance.get()) {
        // The profile is asked first; if it failed, the promo record is neither asked nor waited
        // for.
        const std::string& f = wait ? p->SaveFailure() : p->SaveFailureSoFar();
        if (!f.empty()) return "the profile was not saved: " + f;
    }
    if (const auto* p = PromoDataController::Instance.get()) {
        const std::string& f = wait ? p->SaveFailure() : p->SaveFailureSoFar();
        if (!f.empty()) return "the promo record was not saved: " + f;
    }
    return {};
}

// The folder is made in the initializer, so a failure throws before an engine exists.
Runtime::Runtime(const std::string& cliDataDir, std::unique_ptr<Clock> clock) : dataDir_(DataDirReady(cliDataDir)) {
    Settings::LoadOverrides(dataDir_);
    engine_ = std::make_unique<Engine>(std::move(clock));
    engine_->SetPhysics(std::make_unique<PhysicsWorld>());
    engine_->app().persistentDataPath = dataDir_;
    engine_->analytics().SetDataDir(dataDir_);
    content::ResetAppRunState();
}

}  // namespace kh::app
