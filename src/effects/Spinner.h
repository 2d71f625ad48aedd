#pragma once
// Turns its object about the world's up axis at `degreesPerSecond`, each frame (the coins).
#include "platform/Script.h"

class Spinner : public kh::Script {
public:
    float degreesPerSecond = 120;

    void Update() override;
};
