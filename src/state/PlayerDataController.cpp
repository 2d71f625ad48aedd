/*
 * Builds the first-run profile from the designers' template object and saves it, replacing
 * whatever playerData held.
 */
#include "state/PlayerDataController.h"

#include "state/PlayerData.h"

void PlayerDataController::LoadSaveDeafultData() {
    // Fields that are not copied from the template below keep the record's own defaults, such as
    // Rank 1.
    playerData = PlayerDataSerializeable{};
    PlayerData* holder = defaultPlayerDataObject->GetComponent<PlayerData>();
    if (!holder) throw kh::MissingReferenceError("the default profile object has no PlayerData");
    playerData.PlayerCash = holder->PlayerCash;
    playerData.PlayerGold = holder->PlayerGold;
    playerData.CarsList.clear();
    // Values go in by position, so their order must match PlayerCar's field table.
    for (const DataContainerCar& c : holder->CarsList)
        playerData.CarsList.push_back({c.ID, c.UnlockPrice, c.UpgradePrice, c.UpgradeLevel, c.Speed, c.Acceleration,
                                       c.Control, c.N2O, c.isLocked, c.isFullyUpgraded});
    playerData.envioronmentList.clear();
    for (const PlayerEnvironmentDefaultData& e : holder->envioronmentList)
        playerData.envioronmentList.push_back({e.ID, e.UnlockPrice, e.isLocked});
    Save();
}
