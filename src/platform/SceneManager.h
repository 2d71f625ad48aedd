#pragma once
// Scenes by name. Builders are registered once per process (content/ does it); a plain load
// switches at the end of the frame, a background load completes on a later frame.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kh {

class SceneRegistry {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder build);
    static bool Has(const std::string& name);
    static const Builder* Find(const std::string& name);
    static void Unregister(const std::string& name);

private:
    static std::map<std::string, Builder>& Map();
};

// The progress of a background load, as loading screens read it.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;  // 0 to 1
    bool isDone = false;
    int framesLeft = 0;
};

struct Scene {
    int buildIndex = -1;
    std::string name;
};

class SceneManager {
public:
    // Unknown names are logged and load nothing.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const Scene& GetActiveScene();
};

}  // namespace kh
