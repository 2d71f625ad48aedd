#pragma once
// The profile owner: loads the save file or builds the first-run profile, and saves it.
#include <cstdint>
#include <span>
#include <vector>

#include "state/PlayerDataSerializeable.h"
#include "state/ProfileFormat.h"
#include "state/RecordOwner.h"

class PlayerDataController : public RecordOwner<PlayerDataController, PlayerDataSerializeable> {
public:
    // From the PlayerData holder on defaultPlayerDataObject, then saved.
    void LoadSaveDeafultData();

private:
    friend class RecordOwner<PlayerDataController, PlayerDataSerializeable>;
    static constexpr const char* fileName = "/GameState.Gd";
    static PlayerDataSerializeable Decode(std::span<const std::uint8_t> bytes) { return DecodeProfile(bytes); }
    static std::vector<std::uint8_t> Encode(const PlayerDataSerializeable& p, const std::string& library) {
        return EncodeProfile(p, library);
    }
};
