#pragma once
// Templates of the objects that live for the whole app run and own the saved records. Their
// default holders are filled from content/data/*_defaults.json.
#include <cstddef>

#include "platform/Prefab.h"

namespace kh::content {

// The profile owner with its PlayerData holder; throws DesignerDataError on bad data. Its file
// is read once per process: later calls (the menu scene's template, the record owners) reuse it.
Prefab ProfileOwnerPrefab();
// The number of trucks in the first-run profile.
std::size_t FirstRunTruckCount();
// The promo owner with its PromoData holder, read once per process as well.
Prefab PromoOwnerPrefab();
// Reads and checks player_defaults.json and promo_defaults.json afresh, as the templates above
// do on their first call (for checking files, such as the designer data tests' changed copies).
void CheckOwnerDefaults();

// The record owners that every app run has (the profile owner, as the menu scene creates it,
// and the promo owner), each created only when there is none yet, so loads stay once per run.
void CreateRecordOwners();

}  // namespace kh::content
