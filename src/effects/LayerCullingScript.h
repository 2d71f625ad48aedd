#pragma once
// On a camera: small props (layer 9) and scenery (layer 14) are drawn only nearby.
#include "platform/Script.h"

class LayerCullingScript : public kh::Script {
public:
    void Start() override;
};
