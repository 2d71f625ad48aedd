#pragma once
// Behaviour scripts: game logic attached to scene objects, called by the engine at fixed
// moments. Override only the hooks you need: the engine calls a frame hook (Update,
// LateUpdate, FixedUpdate) only on scripts whose class overrides it, as found from the class
// when it is added. Calling a base hook from an override is harmless.
#include <array>
#include <concepts>
#include <cstddef>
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
    Script() { script_ = this; }
    ~Script() override;

    // Created: once, when the object is first active (designer values are already set).
    virtual void Awake() {}
    // The script became active and enabled / stopped being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the script's first frame or physics step.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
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
    // The frame hooks the script's class overrides; the engine lists it for those only.
    enum : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    template <class T>
    static constexpr std::uint8_t FrameHooksOf();
    std::uint8_t frameHooks_ = kUpdate | kLateUpdate | kFixedUpdate;  // set by AddComponent
    // Where the script is in each of the engine's script lists (all scripts, then the update,
    // late-update and physics-hook lists), so forgetting it needs no search.
    static constexpr std::size_t kLists = 4;
    static constexpr std::uint32_t kNotListed = ~0u;
    std::array<std::uint32_t, kLists> listed_{kNotListed, kNotListed, kNotListed, kNotListed};
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledHookRan_ = false;  // OnEnable ran and OnDisable has not yet
    bool runnable_ = false;        // started, enabled and on an active object: gets frame hooks
};

namespace detail {
// `&T::Update` names Script's own hook unless a class between T and Script declares one. A
// hook that cannot be named here (declared private below Script) is declared below, too.
template <class T>
concept InheritsUpdate = requires {
    { &T::Update } -> std::same_as<void (Script::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
    { &T::LateUpdate } -> std::same_as<void (Script::*)()>;
};
template <class T>
concept InheritsFixedUpdate = requires {
    { &T::FixedUpdate } -> std::same_as<void (Script::*)()>;
};
}  // namespace detail

template <class T>
constexpr std::uint8_t Script::FrameHooksOf() {
    return static_cast<std::uint8_t>((detail::InheritsUpdate<T> ? 0 : kUpdate) |
                                     (detail::InheritsLateUpdate<T> ? 0 : kLateUpdate) |
                                     (detail::InheritsFixedUpdate<T> ? 0 : kFixedUpdate));
}

}  // namespace kh
