#pragma once
// The guide arrow: points at the checkpoint to reach next, hidden once close to one.
#include <cstdint>
#include <optional>

#include "platform/GameObject.h"
#include "platform/Script.h"

class Helper : public kh::Script {
public:
    float DistanceToHide = 20;

    void Update() override;

private:
    kh::Ref<kh::GameObject> Target;
    // The moment after a leveling that left the turn as it was.
    std::optional<std::uint64_t> levelSince_;
};
