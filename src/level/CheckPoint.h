#pragma once
// One checkpoint of the chain: passing it arms the next one and becomes the reset point.
#include "platform/GameObject.h"
#include "platform/Script.h"

class CheckPoint : public kh::Script {
public:
    kh::Ref<kh::GameObject> nextPoint;
    kh::Ref<kh::GameObject> InnerNextPoint;
    bool isFinishPoint = false;
    bool isStartPoint = false;
    bool isAIFinishPoint = false;
    bool isPickPoint = false;
    kh::Ref<kh::GameObject> target;
    bool isResetPoint = false;
    kh::Ref<kh::GameObject> meshPick;

    void Start() override;
    void OnTriggerEnter(kh::Collider& other) override;

    void GameComplete();
    void FreezVehicle();

    // Enables the trigger volume of a checkpoint object: its sphere, else its box.
    static void ArmTrigger(kh::GameObject& checkpoint);

private:
    kh::Ref<kh::GameObject> AIVehicle;
};
