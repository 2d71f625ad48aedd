#pragma once
// Writes the current level's mission (or the free-drive line) into its labels.
#include <string>
#include <vector>

#include "platform/Script.h"
#include "platform/Ui.h"

class MissionStatementController : public kh::Script {
public:
    std::vector<kh::Ref<kh::Text>> missionText;

    static inline const char* const kFreeDriveMission = "Drive Pickup freely to explore beautiful environment!";

    void Start() override;
    void SetMissionText();

private:
    void Write(const std::string& text);
};
