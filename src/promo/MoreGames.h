#pragma once
// The more-games panel: no banner while it is open; its game buttons open store pages.
#include <string>

#include "platform/Script.h"

class MoreGames : public kh::Script {
public:
    void OnEnable() override;
    void OnDisable() override;
    void oNMoreGames(const std::string& id);
};
