#pragma once
// Shows the level's cargo on the truck: one load per cargo kind, in GOODS_TYPES order.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"

class GoodsBehaviourController : public kh::Script {
public:
    std::vector<kh::Ref<kh::GameObject>> GoodsItemList;

    void Start() override;
    void ShowGoods();
};
