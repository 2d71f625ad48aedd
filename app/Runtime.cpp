#include "Runtime.h"

#include <filesystem>
#include <stdexcept>

#include "content/AppRunState.h"
#include "platform/Settings.h"
#include "platform/physics/PhysicsWorld.h"

namespace kh::app {

Runtime::Runtime(const std::string& cliDataDir, std::unique_ptr<Clock> clock) : dataDir_(ResolveDataDir(cliDataDir)) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) throw std::runtime_error("cannot create the data folder " + dataDir_ + ": " + ec.message());
    Settings::LoadOverrides(dataDir_);
    engine_ = std::make_unique<Engine>(std::move(clock));
    engine_->SetPhysics(std::make_unique<PhysicsWorld>());
    engine_->app().persistentDataPath = dataDir_;
    engine_->analytics().SetDataDir(dataDir_);
    content::ResetAppRunState();
}

}  // namespace kh::app
