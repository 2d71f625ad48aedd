#pragma once
// The clock's warning on a timed run: a pip each second of the last ten, heard on the screen.
#include "platform/Script.h"

class TimeWarning : public kh::Script {
public:
    static constexpr int kFromSeconds = 10;
    void Update() override;

private:
    int lastPip_ = -1;
};
