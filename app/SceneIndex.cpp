#include "SceneIndex.h"

#include "level/CoinCollector.h"
#include "level/CrateController.h"
#include "level/snowCollision.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh::app {

void SceneIndex::Refresh() {
    if (walks_ > 0 && created_ == GameObject::Created()) return;
    ++walks_;
    created_ = GameObject::Created();
    const auto& all = GameObject::All();
    cargo_.clear();
    water_.clear();
    coins_.clear();
    paths_.clear();
    for (const auto& o : all) {
        if (o->CompareTag("Goods") || o->GetComponent<CrateController>() || o->GetComponent<snowCollision>())
            cargo_.emplace_back(o.get());
        if (o->CompareTag("Water")) water_.emplace_back(o.get());
        for (const auto& c : o->components()) {
            if (auto* coin = dynamic_cast<CoinCollector*>(c.get())) coins_.emplace_back(coin);
            if (auto* path = dynamic_cast<WaypointPath*>(c.get())) paths_.emplace_back(path);
        }
    }
}

}  // namespace kh::app
