#pragma once
// Registers scenes for one test and unregisters them when it ends.
#include <string>
#include <vector>

#include "platform/SceneManager.h"

namespace kh::test {

struct SceneGuard {
    std::vector<std::string> names;
    void Register(const std::string& n, SceneRegistry::Builder b) {
        SceneRegistry::Register(n, std::move(b));
        names.push_back(n);
    }
    ~SceneGuard() {
        for (auto& n : names) SceneRegistry::Unregister(n);
    }
};

}  // namespace kh::test
