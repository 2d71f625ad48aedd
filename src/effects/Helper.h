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

    // It turned to its target this frame (not within DistanceToHide of it, nor without one):
    // its heading is then the bearing to the checkpoint to reach next.
    bool Aiming() const { return aiming_; }

private:
    bool aiming_ = false;
    kh::Ref<kh::GameObject> Target;
    // The moment after a leveling that left the turn as it was.
    std::optional<std::uint64_t> levelSince_;
};
