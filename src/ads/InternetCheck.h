#pragma once
// The connectivity check: one GET with a time-out, at start-up and whenever asked again; the
// first success triggers the SDK start-up, the first failure the offline hook.
#include "platform/Routine.h"
#include "platform/Script.h"

class InternetCheck : public kh::Script {
public:
    static inline kh::Ref<InternetCheck> Instance;

    int maxInternetCheckTimer = 6;
    bool isInternetAvailable = false;
    bool initializeMediation = false;
    bool initializeAdController = false;

    void Awake() override;
    void CheckInternetAvailablity();

private:
    kh::Routine CheckForInternetAvailability();
};
