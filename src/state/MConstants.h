#pragma once
// App-wide state carried between scenes for one app run. Nothing here is persisted.
#include <cstdint>
#include <optional>
#include <string>

enum class GAME_MODES : std::int32_t { FREE = 0, LEVEL = 1, MOUNTAIN_LEVELS = 2 };

// Used as an index into a truck's list of cargo objects: the order is binding.
enum class GOODS_TYPES : std::int32_t {
    CEMENT_GOODS = 0,
    HEYSACK_GOODS = 1,
    PLASTIC_GOODS = 2,
    WOOD_GOODS = 3,
    TREE_GOODS = 4,
    BOX_GOODS = 5,
    SACK_GOODS = 6,
    GAS_GOODS = 7,
    FUEL_GOODS = 8,
    Snow_Goods = 9,
};

enum class LVL_ENV : std::int32_t { SUMMER_04 = 0, SUMMER_05 = 1, WINTER_04 = 2, WINTER_05 = 3, AUTOMN_04 = 4, AUTOMN_05 = 5 };

struct MConstants {
    static inline int CurrentLevelNumber = 1;
    static inline int doublreward = 0;
    static inline bool isPlayerWin = false;
    static inline bool isGameOver = false;
    static inline bool isGoodDown = false;
    static inline const std::string OffCityEnv = "Offroad_Cargo_Environmnet_04";
    static inline const std::string MountainEnv = "5th_Snow_Environmnet";
    static inline const std::string FreeModeEnv = "Offroad_Cargo_Environmnet_04";
    static inline const std::string MountainEnv6 = "6th_Summer_Environmnet";
    static inline std::string RATE_US;
    static inline bool isPassengerPicked = false;
    static inline bool isPassengerMissed = false;
    static inline bool isGameStarted = false;
    static inline bool isTimeOver = false;
    static inline bool ISNATIVE_AD_LOADED = false;
    static inline const int MAX_LEVELS = 20;
    static inline GAME_MODES CurrentGameMode = GAME_MODES::LEVEL;

    static inline const std::string MenuScene = "UIScene";

    // Puts every field back to its app-start value; RATE_US is built from the settings.
    static void ResetToInitial();

    // The store's app-details page for a package on a host.
    static std::string StorePage(const std::string& host, const std::string& packageId);
};

// Environment number stored in the profile's CurrentEnvironment: 1 level campaign,
// 2 mountain campaign, 3 free drive.
int EnvironmentNumberFor(GAME_MODES mode);

// The driving scene a run loads, by environment number and level; nothing outside 1 to 3.
// Every caller that starts or retries a run goes through this one rule.
std::optional<std::string> DrivingSceneFor(int environmentNumber, int levelNumber);
std::optional<std::string> DrivingSceneForMode(GAME_MODES mode, int levelNumber);

// The environment menu splits the mountain campaign by its own list of levels.
std::optional<std::string> EnvironmentMenuSceneFor(int environmentNumber, int levelNumber);
