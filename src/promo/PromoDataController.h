#pragma once
// The promo owner: remembers which promoted games were opened, in the promo file.
#include <cstdint>
#include <span>
#include <vector>

#include "promo/PromoDataSrialized.h"
#include "promo/PromoFormat.h"
#include "state/RecordOwner.h"

class PromoDataController : public RecordOwner<PromoDataController, PromoDataSrialized> {
public:
    // From the PromoData holder on defaultPlayerDataObject, then saved.
    void LoadSaveDeafultData();

private:
    friend class RecordOwner<PromoDataController, PromoDataSrialized>;
    static constexpr const char* fileName = "/Promodata.Gd";
    static PromoDataSrialized Decode(std::span<const std::uint8_t> bytes) { return DecodePromo(bytes); }
    static std::vector<std::uint8_t> Encode(const PromoDataSrialized& p, const std::string& library) {
        return EncodePromo(p, library);
    }
};
