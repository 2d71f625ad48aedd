#pragma once
// Fills a loading bar by game time: full after one second, never reset by itself.
#include "platform/Script.h"
#include "platform/Ui.h"

class LoadingFill : public kh::Script {
public:
    kh::Ref<kh::Image> fillSprite;

    void Update() override;
};
