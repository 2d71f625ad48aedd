#pragma once
// A traffic car of the traffic package: it drives along its way while both its driving script
// and its traffic AI are enabled; either one off and it stands.
#include "platform/Ref.h"
#include "platform/Script.h"

namespace kh {

class TrafficAI : public Script {};

class TrafficCar : public Script {
public:
    float speed = 8;            // metres per second along its forward axis
    float travelled = 0;        // metres driven so far

    void FixedUpdate() override;
    bool Moving() const;

private:
    mutable Ref<TrafficAI> ai_;  // its object's AI, looked up again only once gone
};

}  // namespace kh
