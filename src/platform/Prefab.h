#pragma once
// A template for objects: a builder that fills a fresh root object with children, components
// and designer values. Instantiating runs the builder, then wakes the new scripts, so every
// script sees its designer values in its created hook.
#include <functional>
#include <string>

namespace kh {

class GameObject;

class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }
    void Build(GameObject& root) const { build_(root); }

private:
    std::string name_;
    Builder build_;
};

}  // namespace kh
