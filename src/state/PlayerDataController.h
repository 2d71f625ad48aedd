#pragma once
// The profile owner: loads the save file or builds the first-run profile, and saves it.
#include <string>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "state/PlayerDataSerializeable.h"
#include "state/RecordFile.h"

class PlayerDataController : public kh::Script {
public:
    static inline kh::Ref<PlayerDataController> Instance;

    PlayerDataSerializeable playerData;
    kh::Ref<kh::GameObject> defaultPlayerDataObject;

    void Awake() override;

    void Load();
    void LoadSaveDeafultData();
    // Writes the whole profile now; a failed write is logged and keeps the previous file.
    void Save();

    // The save file's full path.
    std::string FilePath() const;

private:
    std::string fileName = "/GameState.Gd";
    kh::state::RecordFile file_{""};
};
