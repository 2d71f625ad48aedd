/*
 * Uses the level's cargo kind as the index of the load to switch on; pick-up levels show none at
 * start.
 */
#include "level/GoodsBehaviourController.h"

#include "level/LevelsManager.h"

void GoodsBehaviourController::Start() {
    if (!LevelsManager::instance->CurrentLevel().isPickUpLevel) ShowGoods();
}

void GoodsBehaviourController::ShowGoods() {
    const auto kind = static_cast<std::size_t>(LevelsManager::instance->CurrentLevel().goodType);
    GoodsItemList.at(kind)->SetActive(true);
}
