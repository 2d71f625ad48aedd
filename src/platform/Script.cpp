/*
 * Gives scripts their enabled state, delayed calls and coroutines, with the engine doing the
 * bookkeeping. Each request passes the script itself along, so the engine can tell whose calls and
 * routines to cancel, stop or look up.
 */
#include "platform/Script.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/Engine.h"

namespace kh {

Script::~Script() = default;

void Script::SetEnabled(bool e) {
    // Setting the same value again must not reach the engine as a change.
    if (enabled_ == e) return;
    enabled_ = e;
    Engine::Current().ScriptEnabledChanged(*this);
}

bool Script::isActiveAndEnabled() const { return enabled_ && awake_ && gameObject().activeInHierarchy(); }

// The 0 passed as the rate marks a single call, which is why InvokeRepeating insists on a rate
// above 0.
void Script::Invoke(std::string name, float delay, std::function<void()> call) {
    Engine::Current().AddDelayed(*this, std::move(name), delay, 0, std::move(call));
}

void Script::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call) {
    // Written as a negated test so that NaN is refused as well.
    if (!(rate > 0)) throw std::invalid_argument("a repeating call needs a rate above 0");
    Engine::Current().AddDelayed(*this, std::move(name), delay, rate, std::move(call));
}

void Script::CancelInvoke(std::string_view name) { Engine::Current().CancelDelayed(*this, name, false); }
void Script::CancelInvoke() { Engine::Current().CancelDelayed(*this, {}, true); }
bool Script::IsInvoking(std::string_view name) const { return Engine::Current().HasDelayed(*this, name); }

RoutineId Script::StartCoroutine(Routine routine) { return Engine::Current().AddRoutine(*this, std::move(routine)); }
void Script::StopCoroutine(RoutineId id) {
    if (id) Engine::Current().StopRoutine(*this, id, false);
}
void Script::StopAllCoroutines() { Engine::Current().StopRoutine(*this, 0, true); }

std::string_view Script::TypeName() const {
    // Demangled once per call; only used on error paths.
    thread_local std::string name;
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                             std::free);
    name = status == 0 && d ? d.get() : typeid(*this).name();
    // Keeps what follows the last "::", so "kh::Truck" becomes "Truck". The returned view points
    // into the thread's shared string and holds only until the next TypeName call on that thread,
    // even one for another script.
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace kh
