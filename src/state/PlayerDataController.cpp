#include "state/PlayerDataController.h"

#include "platform/Application.h"
#include "platform/Settings.h"
#include "state/PlayerData.h"
#include "state/ProfileFormat.h"

void PlayerDataController::Awake() {
    Instance = this;
    Load();
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

std::string PlayerDataController::FilePath() const { return kh::Application::persistentDataPath() + fileName; }

void PlayerDataController::Load() {
    file_ = kh::state::RecordFile(FilePath());
    if (!file_.Load([this](auto bytes) { playerData = DecodeProfile(bytes); })) LoadSaveDeafultData();
}

void PlayerDataController::LoadSaveDeafultData() {
    playerData = PlayerDataSerializeable{};
    PlayerData* holder = defaultPlayerDataObject->GetComponent<PlayerData>();
    if (!holder) throw kh::MissingReferenceError("the default profile object has no PlayerData");
    playerData.PlayerCash = holder->PlayerCash;
    playerData.PlayerGold = holder->PlayerGold;
    playerData.CarsList.clear();
    for (const DataContainerCar& c : holder->CarsList)
        playerData.CarsList.push_back({c.ID, c.UnlockPrice, c.UpgradePrice, c.UpgradeLevel, c.Speed, c.Acceleration,
                                       c.Control, c.N2O, c.isLocked, c.isFullyUpgraded});
    playerData.envioronmentList.clear();
    for (const PlayerEnvironmentDefaultData& e : holder->envioronmentList)
        playerData.envioronmentList.push_back({e.ID, e.UnlockPrice, e.isLocked});
    Save();
}

void PlayerDataController::Save() {
    const std::string library = kh::Settings::Get("save_library_name");
    file_.Save([&] { return EncodeProfile(playerData, library); });
}
