#pragma once
// The menu navigator's shared names and the hand-over flags that a driving scene leaves for
// the menu scene. They keep their values across scene changes.
#include <cstdint>

#include "platform/Script.h"

enum class MenuNames : std::int32_t { MAIN_MENU = 0, MODE_SELCT_MENU = 1, ENVIORNMENT_SELECTION = 2, VEHICLE_MENU = 3 };

enum class SubMenuNames : std::int32_t {
    SETTING_MENU = 0,
    CAR_UNLOCK_POPUP = 1,
    CAR_UPGRADE_POPUP = 2,
    OUT_OF_CASH = 3,
    ENV_UNLOCK_POPUP = 4,
    LOADING = 5,
    CONGRATS_POPUP = 6,
    FREE_GOLD_POPUP = 7,
    LEVEL_UP = 8,
    LEVEL_UNLOCK_POPUP = 9,
    NO_VIDEO_POPUP = 10,
    VIEWING_AD = 11,
    PRIVACY_POLICY = 12,
    MORE_GAMES = 13,
};

class MainMenuManager : public kh::Script {
public:
    static inline kh::Ref<MainMenuManager> Instance;
    static inline bool isRankUp = false;
    static inline bool isGoToGrage = false;
    static inline bool isGoToMountain = false;
    static inline bool isGoToCampaign = false;
    static inline bool isModeScreen = false;

    static void ResetHandOverFlags() { isRankUp = isGoToGrage = isGoToMountain = isGoToCampaign = isModeScreen = false; }
};
