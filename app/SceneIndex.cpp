#include "SceneIndex.h"

#include "level/CoinCollector.h"
#include "level/CrateController.h"
#include "level/snowCollision.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh::app {

void SceneIndex::Refresh() {
    const auto& all = GameObject::All();
    GameObject* newest = all.empty() ? nullptr : all.back().get();
    // A destroyed newest object reads as missing, so a new one at its address still counts as new.
    if (walks_ > 0 && newest_.get() == newest) return;
    ++walks_;
    newest_ = newest;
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
