#pragma once
// The promo owner: remembers which promoted games were opened, in the promo file.
#include <string>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "promo/PromoDataSrialized.h"
#include "state/RecordFile.h"

class PromoDataController : public kh::Script {
public:
    static inline kh::Ref<PromoDataController> Instance;

    PromoDataSrialized playerData;
    kh::Ref<kh::GameObject> defaultPlayerDataObject;

    void Awake() override;

    void Load();
    void LoadSaveDeafultData();
    void Save();
    std::string FilePath() const;

private:
    std::string fileName = "/Promodata.Gd";
    kh::state::RecordFile file_{""};
};
