/*
 * Lets a test attach a script to an object and check afterwards which engine hooks ran and in what
 * order. Probes may share one HookLog, whose lines then show the order across objects.
 */
#pragma once
// A script that records which hooks ran, in order, as "<object>.<Hook>".
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace kh::test {

struct HookLog {
    std::vector<std::string> lines;
    int Count(const std::string& line) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of exact matches.
        for (auto& l : lines) n += l == line;
        return n;
    }
    // Index of the first matching line, or -1.
    int IndexOf(const std::string& line) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
};

class Probe : public Script {
public:
    HookLog* log = nullptr;
    // When false, the three per-frame hooks are left out and the log holds just the lifecycle
    // ones.
    bool recordFrames = true;

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        if (recordFrames) Add("Update");
    }
    void LateUpdate() override {
        if (recordFrames) Add("LateUpdate");
    }
    void FixedUpdate() override {
        if (recordFrames) Add("FixedUpdate");
    }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool p) override { Add(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Add("Quit"); }

private:
    void Add(const char* hook) {
        if (log) log->lines.push_back(gameObject().name + "." + hook);
    }
};

// The probe keeps a pointer to log, so the log must outlive it. That pointer is set after
// AddComponent returns; a hook run before then is not recorded.
inline Probe& AddProbe(GameObject& o, HookLog& log, bool frames = true) {
    auto& p = o.AddComponent<Probe>();
    p.log = &log;
    p.recordFrames = frames;
    return p;
}

}  // namespace kh::test
