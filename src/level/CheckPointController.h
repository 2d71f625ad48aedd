#pragma once
// The scene's checkpoint registry: what to reach next, where to reset, the pass sound.
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Script.h"

class CheckPointController : public kh::Script {
public:
    static inline kh::Ref<CheckPointController> instance;

    kh::Ref<kh::GameObject> targetCheckPoint;
    kh::Ref<kh::AudioSource> pickAudioSource;
    kh::Ref<kh::GameObject> resetPoint;

    void Awake() override { instance = this; }
    void PlayPickSound() { pickAudioSource->Play(); }
    void setResetPoint(kh::GameObject* go) { resetPoint = go; }
};
