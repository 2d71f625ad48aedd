#pragma once
// Templates of the objects that live for the whole app run and own the saved records. Their
// default holders are filled from content/data/*_defaults.json.
#include <cstddef>

#include "platform/Prefab.h"

namespace kh::content {

// The profile owner with its PlayerData holder; throws DesignerDataError on bad data.
Prefab ProfileOwnerPrefab();
// The number of trucks in the first-run profile.
std::size_t FirstRunTruckCount();
// The promo owner with its PromoData holder.
Prefab PromoOwnerPrefab();

// The record owners that every app run has (the profile owner, as the menu scene creates it,
// and the promo owner), each created only when there is none yet, so loads stay once per run.
void CreateRecordOwners();

}  // namespace kh::content
