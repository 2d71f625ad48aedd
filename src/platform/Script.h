#pragma once
// Behaviour scripts: game logic attached to scene objects, called by the engine at fixed
// moments. Override only the hooks you need; never call a base hook from an override.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace kh {

class Script : public Component {
public:
    ~Script() override;

    // Created: once, when the object is first active (designer values are already set).
    virtual void Awake() {}
    // The script became active and enabled / stopped being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the script's first frame or physics step.
    virtual void Start() {}
    virtual void Update() { skip_ |= kUpdate; }
    virtual void LateUpdate() { skip_ |= kLateUpdate; }
    virtual void FixedUpdate() { skip_ |= kFixedUpdate; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    bool enabled() const { return enabled_; }
    // Runs OnEnable / OnDisable when the script's effective state changes.
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Delayed calls, in scaled time. They go on while the object is inactive and end with it.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Runs the sequence to its first wait now; it goes on in the engine's sequence pass.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // The script's class name, for log lines about it.
    virtual std::string_view TypeName() const;

private:
    friend class Engine;
    friend class GameObject;
    // Set by the default (not overridden) frame hooks so the engine stops calling them.
    enum : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    std::uint8_t skip_ = 0;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledHookRan_ = false;  // OnEnable ran and OnDisable has not yet
    bool runnable_ = false;        // started, enabled and on an active object: gets frame hooks
};

}  // namespace kh
