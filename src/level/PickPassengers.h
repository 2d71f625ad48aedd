#pragma once
// The pick-up zone: the truck stops in it, a radial fill runs, a short cut-scene loads the
// cargo or passengers (a fade, or on snow levels a loader crane), and the truck is released.
#include <string>
#include <vector>

#include "level/PassengersSitting.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class PickPassengers : public kh::Script {
public:
    kh::Transform* parkPosition = nullptr;
    std::vector<kh::Ref<PassengersSitting>> passenger;
    bool hidePassengar = false;
    kh::Ref<kh::GameObject> innerCam;
    kh::Ref<kh::GameObject> GoodsToPick;
    bool IsSnowLevel = false;
    float AnimationTime = 0;
    float AnimationTimeReverse = 0;
    kh::Ref<kh::Animator> LoaderObject;
    kh::Ref<kh::AudioSource> CrainSound;

    // Fill per second of physics time: full after about 0.37 s.
    static constexpr float kFillRate = 4.0f / 1.5f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kh::Collider& other) override;
    void OnTriggerStay(kh::Collider& other) override;
    void OnTriggerExit(kh::Collider& other) override;

    void anm();
    bool triggered() const { return check; }

private:
    void Method();
    void BackOnTrack();
    void FindTruckAndCamera();
    void SetInnerCamera(bool on);

    kh::Ref<kh::Image> pickRadial;
    kh::Ref<kh::GameObject> fadeImage;
    bool check = false;
    bool checkForPassengerSit = false;
    kh::Ref<kh::Camera> mainCam;
    kh::Ref<kh::GameObject> player;
    std::string name_;
    bool isReady = false;
    bool camChanged = false;
};
