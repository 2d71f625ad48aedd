#pragma once
// While its object is active, the hardware back key quits the application.
#include "platform/GameObject.h"
#include "platform/Script.h"

class OnBack : public kh::Script {
public:
    kh::Ref<kh::GameObject> back;

    void OnEnable() override;
    void Update() override;
};
