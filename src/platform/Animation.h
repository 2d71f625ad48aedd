#pragma once
// Animation controllers as the game drives them: named bools and triggers, and an enabled
// switch. Nothing is animated headless; what was set is kept so the game can be observed.
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace kh {

class Animator : public Component {
public:
    bool enabled = true;

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetTrigger(const std::string& name) { triggers_.push_back(name); }
    const std::vector<std::string>& triggersFired() const { return triggers_; }
    // Jumps to a named state; the last one played is kept.
    void Play(const std::string& state) { state_ = state; }
    const std::string& currentState() const { return state_; }

private:
    std::map<std::string, bool> bools_;
    std::vector<std::string> triggers_;
    std::string state_;
};

}  // namespace kh
