/*
 * Reads the first-run profile and the promo rows from two JSON files and packs them into prefabs
 * for the objects that own the saved records. The Read functions parse and check, the Once
 * functions keep their results for the whole process, and the prefab functions copy those results
 * into the callbacks that fill a new object. CreateRecordOwners instantiates a prefab where no
 * owner exists yet.
 */
#include "content/Owners.h"

#include <string>
#include <vector>

#include "content/DesignerData.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "promo/PromoData.h"
#include "promo/PromoDataController.h"
#include "state/PlayerData.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::content {

namespace {

// Numbers must run 1, 2, 3 … in list order: truck n and environment n are element n − 1.
void CheckNumbering(const Field& item, const std::string& key, std::size_t index) {
    // The index counts from 0 and the number from 1. IDs 1, 2, 2 fail at the third entry, which
    // must be 3, so gaps and duplicates are both caught.
    if (item.Int(key) != static_cast<int>(index + 1))
        item.Fail(key, "must be " + std::to_string(index + 1) + " (numbers run 1, 2, 3 … in list order)");
}

struct ProfileDefaults {
    int PlayerGold = 0, PlayerCash = 0, CurrentPlayerLevel = 15, CurrentMode = 1;
    std::vector<DataContainerCar> CarsList;
    std::vector<PlayerEnvironmentDefaultData> envioronmentList;
};

ProfileDefaults ReadProfileDefaults() {
    ProfileDefaults holder;
    DesignerFile file("data/player_defaults.json");
    Field root = file.root();
    holder.PlayerGold = root.Int("PlayerGold");
    holder.PlayerCash = root.Int("PlayerCash");
    // An absent key takes the fallback given here, and the result overwrites the initial value in
    // ProfileDefaults; change 15 or 1 in both places.
    holder.CurrentPlayerLevel = root.IntOr("CurrentPlayerLevel", 15);
    holder.CurrentMode = root.IntOr("CurrentMode", 1);
    Field cars = root.Array("CarsList");
    for (std::size_t i = 0; i < cars.Size(); ++i) {
        Field c = cars[i];
        CheckNumbering(c, "ID", i);
        // Filled by position, so the order must match the members of DataContainerCar. Two
        // neighbouring numbers swapped would still compile.
        holder.CarsList.push_back({c.Int("ID"), c.Int("UnlockPrice"), c.Int("UpgradePrice"), c.Int("UpgradeLevel"),
                                   c.Float("Speed"), c.Float("Acceleration"), c.Float("Control"), c.Float("N2O"),
                                   c.Bool("isLocked"), c.Bool("isFullyUpgraded")});
    }
    // An empty list passes the loop above without an error, so it needs its own test.
    if (holder.CarsList.empty()) root.Fail("CarsList", "needs at least one truck");
    Field envs = root.Array("envioronmentList");
    for (std::size_t i = 0; i < envs.Size(); ++i) {
        Field e = envs[i];
        CheckNumbering(e, "ID", i);
        holder.envioronmentList.push_back({e.Int("ID"), e.Int("UnlockPrice"), e.Bool("isLocked")});
    }
    if (holder.envioronmentList.size() != 3) root.Fail("envioronmentList", "needs the three environments");
    return holder;
}

// The designer's row; its store link is made when an owner is built, on the store host the
// settings name then (the file is read once per process, the setting may change after).
struct PromoDefault {
    int id;
    std::string bundleId;
    bool clicked;
};

std::vector<PromoDefault> ReadPromoDefaults() {
    std::vector<PromoDefault> out;
    DesignerFile file("data/promo_defaults.json");
    Field list = file.root().Array("PromoListList");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        Field p = list[i];
        CheckNumbering(p, "Id", i);
        out.push_back({p.Int("Id"), p.String("BundleId"), p.Bool("isPromoClicked")});
    }
    return out;
}

// Read on the first call (bad data fails before anything is built), then kept.
const ProfileDefaults& ProfileDefaultsOnce() {
    static const ProfileDefaults defaults = ReadProfileDefaults();
    return defaults;
}

const std::vector<PromoDefault>& PromoDefaultsOnce() {
    static const std::vector<PromoDefault> defaults = ReadPromoDefaults();
    return defaults;
}

}  // namespace

// Calls the Read functions directly and drops their results, so the kept defaults are neither used
// nor changed.
void CheckOwnerDefaults() {
    ReadProfileDefaults();
    ReadPromoDefaults();
}

std::size_t FirstRunTruckCount() { return ProfileDefaultsOnce().CarsList.size(); }

Prefab ProfileOwnerPrefab() {
    const ProfileDefaults& defaults = ProfileDefaultsOnce();
    // The callback owns a copy of the defaults, and each object made from the prefab starts with
    // the same values. The holder is filled before the controller is added, and the controller is
    // then pointed at the same object.
    return Prefab("PlayerDataController", [defaults](GameObject& root) {
        auto& holder = root.AddComponent<PlayerData>();
        holder.PlayerGold = defaults.PlayerGold;
        holder.PlayerCash = defaults.PlayerCash;
        holder.CurrentPlayerLevel = defaults.CurrentPlayerLevel;
        holder.CurrentMode = defaults.CurrentMode;
        holder.CarsList = defaults.CarsList;
        holder.envioronmentList = defaults.envioronmentList;
        root.AddComponent<PlayerDataController>().defaultPlayerDataObject = &root;
    });
}

Prefab PromoOwnerPrefab() {
    // The links are made anew on each call. A prefab keeps the store host that was set when it was
    // made, even if the setting changes before it is instantiated.
    std::vector<PromoDataScript> defaults;
    for (const PromoDefault& d : PromoDefaultsOnce())
        defaults.push_back({d.id, MConstants::StorePage(Settings::Get("store_host"), d.bundleId), d.clicked});
    return Prefab("PromoDataController", [defaults](GameObject& root) {
        root.AddComponent<PromoData>().PromoListList = defaults;
        root.AddComponent<PromoDataController>().defaultPlayerDataObject = &root;
    });
}

void CreateRecordOwners() {
    // The two owners are tested separately, so one that already exists doesn't keep the other from
    // being created.
    if (!PlayerDataController::Instance) GameObject::Instantiate(ProfileOwnerPrefab());
    if (!PromoDataController::Instance) GameObject::Instantiate(PromoOwnerPrefab());
}

}  // namespace kh::content
