#pragma once
// The finish area of a lap race: after a valid crossing it starts the parking phase; entered
// without one it is a crash zone.
#include "platform/GameObject.h"
#include "platform/Script.h"

class FinishLineController : public kh::Script {
public:
    static inline kh::Ref<FinishLineController> instance;

    bool isValidFinishLineCrossing = false;
    int currentRountLaps = 0;
    kh::Ref<kh::GameObject> cylinder;

    void Awake() override { instance = this; }
    void OnTriggerEnter(kh::Collider& other) override;
    void OnTriggerStay(kh::Collider& other) override;

    void IncreamentRoundLaps();
    void gameOver();

private:
    float enterTime = 0;
};
