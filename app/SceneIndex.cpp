/*
 * Keeps the object lists current without a walk each frame, by comparing engine counters with the
 * values noted last time. A new object forces a full walk, while a changed activation epoch only
 * has the active cargo picked out of the known cargo again.
 */
#include "SceneIndex.h"

#include <utility>

#include "level/CoinCollector.h"
#include "level/CrateController.h"
#include "level/snowCollision.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh::app {

void SceneIndex::Refresh() {
    const bool walk = walks_ == 0 || created_ != GameObject::Created();
    if (walk) Walk();
    // After a walk the active list is rebuilt even at an unchanged epoch, since cargo_ has just
    // been replaced.
    if (!walk && activation_ == GameObject::ActivationEpoch()) return;
    activation_ = GameObject::ActivationEpoch();
    activeCargo_.clear();
    for (const auto& ref : cargo_)
        if (const GameObject* o = ref.get(); o && o->activeInHierarchy()) activeCargo_.push_back(ref);
}

bool SceneIndex::ChangedSince(std::uint64_t& stamp) const {
    // Each counter only grows, so their sum moves whenever one of them does.
    const std::uint64_t now = GameObject::Created() + GameObject::ActivationEpoch() + EngineObject::Deaths() + walks_;
    // Stores the new sum even when it reports a change, so an immediate second call returns false.
    return std::exchange(stamp, now) != now;
}

void SceneIndex::Walk() {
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
            if (auto* coin = c->As<CoinCollector>()) coins_.emplace_back(coin);
            if (auto* path = c->As<WaypointPath>()) paths_.emplace_back(path);
        }
    }
}

}  // namespace kh::app
