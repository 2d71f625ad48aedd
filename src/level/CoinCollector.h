#pragma once
// A gold coin on the track: driving through it pays 10 gold at once.
#include "platform/Script.h"

class CoinCollector : public kh::Script {
public:
    static constexpr int kGold = 10;
    void OnTriggerEnter(kh::Collider& other) override;
    void stopAnim();
};
