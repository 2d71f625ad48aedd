/*
 * Resets the game's run-wide static variables to their starting values, and copies them to and
 * from a flat array of 32-bit words. One macro list names the statics, and capture and restore
 * both expand it, so an index means the same static in both directions. ResetAppRunState does not
 * use that list: it assigns values by hand and leaves two classes to their own reset functions.
 * Adding a static to the list therefore does not reset it.
 */
#include "content/AppRunState.h"

#include <bit>
#include <type_traits>

#include "ads/AdConstants.h"
#include "ads/AdsManager.h"
#include "garage/VehicleMenuManager.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "menu/MainMenuManager.h"
#include "menu/OutOfCashMenu.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/MConstants.h"

namespace kh::content {

// Every static of a run's state that is a value (not a handle or a designer constant).
#define KH_RUN_STATICS(X)                                                                                            \
    X(MConstants::CurrentLevelNumber)                                                                                \
    X(MConstants::doublreward) X(MConstants::isPlayerWin) X(MConstants::isGameOver) X(MConstants::isGoodDown)        \
        X(MConstants::isPassengerPicked) X(MConstants::isPassengerMissed) X(MConstants::isGameStarted)               \
            X(MConstants::isTimeOver) X(MConstants::ISNATIVE_AD_LOADED) X(MConstants::CurrentGameMode)               \
                X(VehicleSettings::behaviorIndex) X(VehicleSettings::useAccelerometerForSteering)                    \
                    X(VehicleSettings::useSteeringWheelForSteering) X(VehicleSettings::isResetting)                  \
                        X(MainMenuManager::isRankUp) X(MainMenuManager::isGoToGrage)                                 \
                            X(MainMenuManager::isGoToMountain) X(MainMenuManager::isGoToCampaign)                    \
                                X(MainMenuManager::isModeScreen) X(OutOfCashMenu::isCarBuy)                          \
                                    X(OutOfCashMenu::isCarUpgrade) X(AdsManager::isUnLockLevel)                      \
                                        X(AdsManager::isRevive) X(AdsManager::IsDoubleCoin) X(AdConstants::limitAds) \
                                            X(AdConstants::sawCompleteRewardedAd) X(HudMenuManager::sensitivity)     \
                                                X(ReadyToGO::count)

namespace {

#define KH_COUNT_ONE(v) +1  // NOLINT(bugprone-macro-parentheses): a term of the sum below
// Each list entry expands to +1, so the sum is the number of entries, and a list that grows or
// shrinks without kRunStatics stops the build. Capture and restore index the array without a
// bounds check and rely on this.
static_assert(0 KH_RUN_STATICS(KH_COUNT_ONE) == kRunStatics);
#undef KH_COUNT_ONE

template <class T>
std::uint32_t Bits(const T& v) {
    // A float keeps its bit pattern, so 1.0f is stored as 0x3F800000 and not as the number 1.
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(v);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<std::uint32_t>(static_cast<std::underlying_type_t<T>>(v));
    else
        return static_cast<std::uint32_t>(v);
}

template <class T>
void FromBits(T& v, std::uint32_t bits) {
    // The branches mirror Bits, so a stored value comes back unchanged: an int of -1 travels as
    // 0xFFFFFFFF and returns as -1.
    if constexpr (std::is_same_v<T, float>)
        v = std::bit_cast<float>(bits);
    else if constexpr (std::is_same_v<T, bool>)
        v = bits != 0;
    else if constexpr (std::is_enum_v<T>)
        v = static_cast<T>(static_cast<std::underlying_type_t<T>>(bits));
    else
        v = static_cast<T>(bits);
}

}  // namespace

void ResetAppRunState() {
    MConstants::ResetToInitial();
    VehicleSettings::ResetToInitial();
    MainMenuManager::isRankUp = MainMenuManager::isGoToGrage = MainMenuManager::isGoToMountain = false;
    MainMenuManager::isGoToCampaign = MainMenuManager::isModeScreen = false;
    OutOfCashMenu::isCarBuy = OutOfCashMenu::isCarUpgrade = false;
    AdsManager::isUnLockLevel = AdsManager::isRevive = AdsManager::IsDoubleCoin = false;
    AdConstants::limitAds = AdConstants::sawCompleteRewardedAd = false;
    HudMenuManager::sensitivity = 1;
    ReadyToGO::count = 5;
    // These four garage maxima are reset here but are not in the macro list, so a capture does not
    // carry them.
    VehicleMenuManager::MAX_SPEED = 220;
    VehicleMenuManager::MAX_ACC = 50;
    VehicleMenuManager::MAX_CTRL = 100;
    VehicleMenuManager::MAX_N2O = 100;
}

RunStatics CaptureRunStatics() {
    RunStatics out{};
    std::size_t i = 0;
// The index advances in list order: CurrentLevelNumber goes to slot 0, doublreward to slot 1.
#define KH_CAPTURE(v) out[i++] = Bits(v);
    KH_RUN_STATICS(KH_CAPTURE)
#undef KH_CAPTURE
    return out;
}

void RestoreRunStatics(const RunStatics& values) {
    std::size_t i = 0;
// Reordering the list changes the meaning of arrays captured earlier, even though the count still
// matches.
#define KH_RESTORE(v) FromBits(v, values[i++]);
    KH_RUN_STATICS(KH_RESTORE)
#undef KH_RESTORE
}

}  // namespace kh::content
