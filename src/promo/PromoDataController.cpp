#include "promo/PromoDataController.h"

#include "platform/Application.h"
#include "platform/Settings.h"
#include "promo/PromoData.h"
#include "promo/PromoFormat.h"

void PromoDataController::Awake() {
    Instance = this;
    Load();
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

std::string PromoDataController::FilePath() const { return kh::Application::persistentDataPath() + fileName; }

void PromoDataController::Load() {
    file_ = kh::state::RecordFile(FilePath());
    if (!file_.Load([this](auto bytes) { playerData = DecodePromo(bytes); })) LoadSaveDeafultData();
}

void PromoDataController::LoadSaveDeafultData() {
    playerData = PromoDataSrialized{};
    PromoData* holder = defaultPlayerDataObject->GetComponent<PromoData>();
    if (!holder) throw kh::MissingReferenceError("the default promo object has no PromoData");
    for (const PromoDataScript& p : holder->PromoListList)
        playerData.PromoListList.push_back({p.Id, p.gameLink, p.isPromoClicked});
    Save();
}

void PromoDataController::Save() {
    const std::string library = kh::Settings::Get("save_library_name");
    file_.Save([&] { return EncodePromo(playerData, library); });
}
