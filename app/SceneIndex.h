#pragma once
// The objects a headless run keeps an eye on every frame, found by one walk over every object
// of the engine and found again only after an object has been created (a scene load, a truck
// spawned, a piece added). The lists keep inactive objects and may hold destroyed ones (their
// handles read as missing), so readers check activation and tags on each read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/GameObject.h"

class CoinCollector;
namespace kh {
class WaypointPath;
}

namespace kh::app {

class SceneIndex {
public:
    // Walks the objects again when one has been created since the last walk.
    void Refresh();
    // Tagged "Goods", or carrying a cargo script that tags its object so when it starts.
    const std::vector<Ref<GameObject>>& cargo() const { return cargo_; }
    // Those of them active in the hierarchy as of the last activation change: a scene holds
    // the loads of every truck and level, and only one is out.
    const std::vector<Ref<GameObject>>& activeCargo() const { return activeCargo_; }
    // Something a count over these lists reads may have changed since `stamp` (objects made,
    // destroyed, activated or deactivated); returns the stamp to keep.
    bool ChangedSince(std::uint64_t& stamp) const;
    // Tagged "Water".
    const std::vector<Ref<GameObject>>& water() const { return water_; }
    // Every coin collector and race path, in the order FindObjectsOfType lists them.
    const std::vector<Ref<CoinCollector>>& coins() const { return coins_; }
    const std::vector<Ref<WaypointPath>>& paths() const { return paths_; }
    // How many times the objects were walked.
    std::size_t walks() const { return walks_; }

private:
    void Walk();

    std::uint64_t created_ = 0;  // objects made as of the last walk
    std::uint64_t activation_ = 0;  // the activation epoch activeCargo_ was gathered at
    std::size_t walks_ = 0;
    std::vector<Ref<GameObject>> cargo_, activeCargo_, water_;
    std::vector<Ref<CoinCollector>> coins_;
    std::vector<Ref<WaypointPath>> paths_;
};

}  // namespace kh::app
