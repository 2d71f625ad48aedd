#pragma once
// Weak handles to engine objects. A handle to an object that has been destroyed reads as
// missing; it never dangles. Static instances and designer links are handles.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace kh {

// Thrown when a missing object is used as if it were there; like any exception it ends the
// hook or handler in progress and the frame goes on.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Owned by every engine object that has been watched; handles watch it. It dies with the object.
using LifetimeToken = std::shared_ptr<const bool>;

class EngineObject {
public:
    EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    // The token goes before the count moves, so whoever sees the new count finds it expired.
    virtual ~EngineObject() {
        token_.reset();
        ++DeathCounter();
    }

    // The token is made at the first watch: most objects are never watched, and a scene
    // build would otherwise spend an allocation on each.
    std::weak_ptr<const bool> Watch() const {
        if (!token_) token_ = std::make_shared<const bool>(true);
        return token_;
    }
    // Engine objects destroyed so far on this thread: a cache of handles needs a look only
    // when it has moved.
    static std::uint64_t Deaths() { return DeathCounter(); }

private:
    static std::uint64_t& DeathCounter() {
        thread_local std::uint64_t n = 0;
        return n;
    }
    mutable LifetimeToken token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) watch_ = p->Watch();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.get()) {
        if (ptr_) watch_ = ptr_->Watch();
    }

    // The object, or nullptr when there is none or it has been destroyed.
    T* get() const { return watch_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Require(); }
    T& operator*() const { return Require(); }

    T& Require() const {
        T* p = get();
        if (!p) throw MissingReferenceError("the object of this reference is missing or destroyed");
        return *p;
    }
    void reset() {
        ptr_ = nullptr;
        watch_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> watch_;
};

}  // namespace kh
