#pragma once
// The star on a level card of a level already passed: shown while the mode's last unlocked
// level lies above the card's, as the profile has it now.
#include "platform/GameObject.h"
#include "platform/Script.h"

namespace kh::content {

class CompletedMark : public Script {
public:
    Ref<GameObject> mark;

    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace kh::content
