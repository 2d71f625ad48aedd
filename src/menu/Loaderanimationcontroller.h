#pragma once
// Starts the loading animation with its snow effect hidden.
#include "platform/GameObject.h"
#include "platform/Script.h"

class Loaderanimationcontroller : public kh::Script {
public:
    kh::Ref<kh::GameObject> snow;

    static inline const char* const kState = "ReverseClip";

    void Start() override;
};
