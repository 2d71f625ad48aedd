#pragma once
// A traffic car of the traffic package: it drives along its way while both its driving script
// and its traffic AI are enabled; either one off and it stands.
#include <functional>

#include "platform/Ref.h"
#include "platform/Script.h"

namespace kh {

class TrafficAI : public Script {};

class TrafficCar : public Script {
public:
    float speed = 8;            // metres per second along its forward axis
    float travelled = 0;        // metres driven so far
    // The height of the ground at (x, z), which it keeps to, pitched with it; none: it keeps its
    // height and drives along its forward axis as it stands.
    std::function<float(float x, float z)> ground;

    void FixedUpdate() override;
    bool Moving() const;

private:
    mutable Ref<TrafficAI> ai_;  // its object's AI, looked up again only once gone
};

}  // namespace kh
