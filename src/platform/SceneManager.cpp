/*
 * Keeps one process-wide table of scene builders by name and hands each load request to the
 * current Engine. Registry calls need no engine, while the SceneManager calls go through
 * Engine::Current().
 */
#include "platform/SceneManager.h"

#include "platform/Engine.h"

namespace kh {

std::map<std::string, SceneRegistry::Builder>& SceneRegistry::Map() {
    static std::map<std::string, Builder> map;
    return map;
}

// Registering a name again replaces its earlier builder.
void SceneRegistry::Register(const std::string& name, Builder build) { Map()[name] = std::move(build); }
bool SceneRegistry::Has(const std::string& name) { return Map().count(name) > 0; }
void SceneRegistry::Unregister(const std::string& name) { Map().erase(name); }

// The pointer refers to the entry inside the map, so it must not be used after that name is
// unregistered; adding other names leaves it valid.
const SceneRegistry::Builder* SceneRegistry::Find(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : &it->second;
}

void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestLoad(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Current().RequestLoadAsync(name);
}

const Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

}  // namespace kh
