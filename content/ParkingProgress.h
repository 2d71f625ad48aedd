#pragma once
// The binding on the HUD's parking indicator of a lap race: shown when the truck arrives in the
// finish area after a valid crossing, it fills while the truck parks and completes the run once
// the area's marker is gone (the truck has stood in the area for its 2 s).
#include "platform/Script.h"
#include "platform/Ui.h"

class ParkingProgress : public kh::Script {
public:
    static constexpr float kFillSeconds = 2;
    kh::Ref<kh::GameObject> marker;  // the finish area's marker, hidden by the area itself
    kh::Image* fill = nullptr;

    void OnEnable() override;
    void Update() override;

private:
    float shownFor_ = 0;
    bool done_ = false;
};
