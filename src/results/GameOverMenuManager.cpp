/*
 * Runs the end-of-run screen. Activation reads the result flags in MConstants, which must be set
 * by then, fills the win or loss panels, draws the rewards and, when a profile exists, advances
 * level progress, pays and saves. The buttons then work on that updated profile and on static
 * flags in MConstants and MainMenuManager, which outlive the scene change. Retry, exit and next
 * level raise the loading cover and change scene from a coroutine two seconds later, while a level
 * skip loads the menu at once.
 */
#include "results/GameOverMenuManager.h"

#include <cmath>
#include <fmt/core.h>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "level/HudMenuManager.h"
#include "level/TruckSpawnManager.h"
#include "menu/MainMenuManager.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

namespace {

// Free drive shares the plain event name with the level campaign; only the mountain campaign
// reports under its own. Without an analytics instance nothing is sent.
void SendLevelEvent(const char* name, const char* mountainName) {
    if (!AnalyticsScript::instance) return;
    const bool mountain = MConstants::CurrentGameMode == GAME_MODES::MOUNTAIN_LEVELS;
    AnalyticsScript::instance->AddEvent(mountain ? mountainName : name,
                                        {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}});
}

// The profile's level-progress fields of the current mode, or nothing in free drive.
struct Progress {
    // Both point into the profile itself, so a write through them changes the profile in place and
    // still needs a Save() to last.
    std::int32_t* lastUnlocked;
    std::int32_t* selected;
};
std::optional<Progress> ModeProgress(PlayerDataSerializeable& p) {
    switch (MConstants::CurrentGameMode) {
        case GAME_MODES::LEVEL: return Progress{&p.LastUnlockedLevel, &p.currentSelectLevel};
        case GAME_MODES::MOUNTAIN_LEVELS: return Progress{&p.LastUnlockedMountainLevel, &p.currentSelectMountainLevel};
        case GAME_MODES::FREE: break;
    }
    return std::nullopt;
}

// The order ranks the reasons: a missed delivery wins over time running out when both flags are
// set, and with neither set the loss counts as a crash.
const char* LossReason() {
    if (MConstants::isPassengerMissed) return "YOU MISSED THE DELIVERY PACAKAGE!";
    if (MConstants::isTimeOver) return "TIME OVER!";
    return "CRASHED!";
}

}  // namespace

// Bands are tested from the lowest up, so each needs just its upper bound. Level 7 fails the first
// two tests and gets {3000, 4000}, which is drawn as 3000 to 3999.
std::pair<int, int> GameOverMenuManager::WinRewardRange(int levelNumber) {
    if (levelNumber < 4) return {800, 1000};
    if (levelNumber <= 6) return {2200, 2500};
    if (levelNumber <= 9) return {3000, 4000};
    if (levelNumber <= 12) return {8000, 10000};
    return {15000, 20000};
}

void GameOverMenuManager::OnEnable() {
    HudMenuManager::instance->LapCompleteRemove();
    // With an ad ready, the menu stays hidden behind the notice until ShowAd swaps them a second
    // later. The rest of this method does not wait for that, so the rewards are settled before the
    // ad appears.
    if (AdsManager::instance && AdsManager::instance->isGamePlayAdReadyToShow()) {
        ViewAdvertisment->SetActive(true);
        GameOverMenu->SetActive(false);
        Invoke("ShowAd", 1.0f, [this] { ShowAd(); });
    } else {
        GameOverMenu->SetActive(true);
    }
    if (rcMobileButton) rcMobileButton->handbrake = true;

    outcome_ = {};
    // Both bonuses are drawn before the result is looked at, so a lost run earns them too: 500 to
    // 999 cash and 200 to 299 experience.
    outcome_.cashBonus = kh::Random::Range(500, 1000);
    outcome_.experienceBonus = kh::Random::Range(200, 300);
    // A reference, so that whatever the branches below assign also shows up in lastOutcome().
    int& reward = outcome_.reward;
    const bool won = MConstants::isPlayerWin;
    if (won) {
        CompleteUI->SetActive(true);
        winImage->SetActive(true);
        FailUI->SetActive(false);
        auto [low, high] = WinRewardRange(MConstants::CurrentLevelNumber);
        reward = kh::Random::Range(low, high);
        SendLevelEvent("level_complete", "level_complete_m");
        loseImage->SetActive(false);
    } else {
        CompleteUI->SetActive(false);
        FailUI->SetActive(true);
        loseImage->SetActive(true);
        HudMenuManager::instance->ReasonToFail->text = LossReason();
        // A failed campaign level pays no coins and is reported; free drive pays 20 to 49 coins
        // and reports nothing.
        if (MConstants::CurrentGameMode != GAME_MODES::FREE) {
            reward = 0;
            SendLevelEvent("level_fail", "level_fail_m");
        } else {
            reward = kh::Random::Range(20, 50);
        }
        winImage->SetActive(false);
    }
    goldReward->text = std::to_string(reward);
    MConstants::doublreward = 2 * reward;
    if (TruckSpawnManager::instance && TruckSpawnManager::instance->blMiniMap)
        TruckSpawnManager::instance->blMiniMap->transform().root().gameObject().SetActive(false);

    // Everything above works without a profile. From here on one is needed, so without it the
    // reward is displayed but not paid, and the skip button and double-reward texts keep their
    // state.
    if (!PlayerDataController::Instance) return;
    auto& profile = PlayerDataController::Instance->playerData;
    if (auto progress = ModeProgress(profile); progress && won) {
        // The unlock moves on only when the newest unlocked level was won. With both fields at 5,
        // winning level 5 makes both 6, and as 6 divides by 3 the rate prompt may show. Winning
        // level 3 again moves the selection from 3 to 4 and leaves the unlock at 5.
        if (MConstants::CurrentLevelNumber == *progress->lastUnlocked) {
            AddSaturating(*progress->lastUnlocked, 1);
            AddSaturating(*progress->selected, 1);
            if (!profile.isRateUSDone && *progress->selected % 3 == 0) RateUsUI->SetActive(true);
        } else {
            AddSaturating(*progress->selected, 1);
        }
        // Winning level 20 takes the selection to 21; this brings it back to 20.
        if (*progress->selected > MConstants::MAX_LEVELS) *progress->selected = MConstants::MAX_LEVELS;
    }
    // skipLevelYesClick makes no checks of its own, so price, level cap and mode are all settled
    // here. Level 20 is excluded because no level follows it.
    skipButton->SetActive(!won && profile.PlayerGold >= kSkipPrice &&
                          MConstants::CurrentLevelNumber < MConstants::MAX_LEVELS &&
                          MConstants::CurrentGameMode != GAME_MODES::FREE);
    AddSaturating(profile.PlayerGold, reward);
    AddSaturating(profile.PlayerCash, outcome_.cashBonus);
    AddSaturating(profile.xpoints, outcome_.experienceBonus);
    // One save covers the level progress and all three payments, so it has to come after them.
    PlayerDataController::Instance->Save();
    Currentrewardtext->text = goldReward->text;
    Doublerewardtext->text = std::to_string(MConstants::doublreward);
}

// The menu comes up even if the ads instance has gone in the meantime, so the player is not left
// on the notice.
void GameOverMenuManager::ShowAd() {
    if (AdsManager::instance) AdsManager::instance->ShowPlacementAd();
    ViewAdvertisment->SetActive(false);
    GameOverMenu->SetActive(true);
}

void GameOverMenuManager::DoubleRewards() {
    // Once per run; and as every requester does, the purposes of earlier videos go first, or
    // a left-over level unlock or revive would take this video's reward.
    if (HudMenuManager::instance && HudMenuManager::instance->doubleRewardPaid()) return;
    AdsManager::instance->ResetBols();
    AdsManager::IsDoubleCoin = true;
    AdsManager::instance->ShowRewardedAdd();
}

void GameOverMenuManager::Retry() {
    HudMenuManager::instance->loading->SetActive(true);
    auto& profile = PlayerDataController::Instance->playerData;
    // A win has already moved the selection on, so a retry takes it back: after winning level 5
    // the selection is 6, and 5 < 6 returns it to 5. After a loss on the selected level the two
    // are equal and nothing changes.
    if (auto progress = ModeProgress(profile); progress && MConstants::CurrentLevelNumber < *progress->selected)
        --*progress->selected;
    PlayerDataController::Instance->Save();
    StartCoroutine(DelayRetry());
}

kh::Routine GameOverMenuManager::DelayRetry() {
    co_await kh::WaitForSeconds{2.0f};
    // Retry leaves CurrentLevelNumber alone, so the scene chosen is the one for the level just
    // played.
    const int environment = PlayerDataController::Instance->playerData.CurrentEnvironment;
    if (auto scene = DrivingSceneFor(environment, MConstants::CurrentLevelNumber)) kh::SceneManager::LoadScene(*scene);
    SendLevelEvent("level_start", "level_start_m");
}

void GameOverMenuManager::Continue() {
    HudMenuManager::instance->loading->SetActive(true);
    StartCoroutine(ContinueDelay());
}

kh::Routine GameOverMenuManager::ContinueDelay() {
    co_await kh::WaitForSeconds{2.0f};
    kh::SceneManager::LoadScene(MConstants::MenuScene);
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("GameOverExit");
}

void GameOverMenuManager::NextLevel() {
    HudMenuManager::instance->loading->SetActive(true);
    if (MConstants::CurrentGameMode == GAME_MODES::LEVEL)
        MainMenuManager::isGoToCampaign = true;
    else if (MConstants::CurrentGameMode == GAME_MODES::MOUNTAIN_LEVELS)
        MainMenuManager::isGoToMountain = true;
    MainMenuManager::isGoToGrage = true;
    // After the last level there is no next one to prepare for, so the garage flag set just above
    // is withdrawn in favour of the mode screen. The campaign flag stays set.
    if (MConstants::CurrentLevelNumber >= MConstants::MAX_LEVELS) {
        MainMenuManager::isGoToGrage = false;
        MainMenuManager::isModeScreen = true;
    }
    StartCoroutine(DelayNext());
}

kh::Routine GameOverMenuManager::DelayNext() {
    co_await kh::WaitForSeconds{2.0f};
    kh::SceneManager::LoadScene(MConstants::MenuScene);
}

void GameOverMenuManager::skipButtonClick() { SkipUI->SetActive(true); }
void GameOverMenuManager::skipLevelNoClick() { SkipUI->SetActive(false); }

void GameOverMenuManager::skipLevelYesClick() {
    SkipUI->SetActive(false);
    auto& profile = PlayerDataController::Instance->playerData;
    SubtractSaturating(profile.PlayerGold, kSkipPrice);
    if (auto progress = ModeProgress(profile)) {
        AddSaturating(*progress->lastUnlocked, 1);
        AddSaturating(*progress->selected, 1);
        // The run's level number follows the new selection, so skipping level 5 with 5 selected
        // leaves level 6 current when the menu loads.
        MConstants::CurrentLevelNumber = *progress->selected;
    }
    PlayerDataController::Instance->Save();
    HudMenuManager::instance->loading->SetActive(true);
    MainMenuManager::isGoToGrage = true;
    kh::SceneManager::LoadScene(MConstants::MenuScene);
}

// Leaves isRateUSDone alone, so the prompt can come back after a later win.
void GameOverMenuManager::closeRateUs() { RateUsUI->SetActive(false); }

void GameOverMenuManager::RateUSURL() {
    RateUsUI->SetActive(false);
    PlayerDataController::Instance->playerData.isRateUSDone = true;
    kh::Application::OpenURL(MConstants::RATE_US);
}

// Refusing for good sets the same flag as rating does, and OnEnable then stops offering the
// prompt.
void GameOverMenuManager::NeverShoRateUS() {
    RateUsUI->SetActive(false);
    PlayerDataController::Instance->playerData.isRateUSDone = true;
}

// All parts are worked out first and the pattern, matched exactly, picks among them. 125.5 seconds
// gives m = 2 and s = 5, so "0:00.00" yields "2:05.50". An absent pattern gives "error", like an
// unknown one.
std::string GameOverMenuManager::FloatToTime(float toConvert, const std::optional<std::string>& format) {
    if (!format) return "error";
    const float t = toConvert;
    const int m = static_cast<int>(std::floor(t / 60.0f));
    const int s = static_cast<int>(std::fmod(std::floor(t), 60.0f));
    // d1, d2 and d3 are the same fraction cut to tenths, hundredths and thousandths, not
    // successive digits: 125.5 gives 5, 50 and 500. They are floored, not rounded, so a fraction
    // never carries into the seconds.
    const int d1 = static_cast<int>(std::floor(std::fmod(t * 10.0f, 10.0f)));
    const int d2 = static_cast<int>(std::floor(std::fmod(t * 100.0f, 100.0f)));
    const int d3 = static_cast<int>(std::floor(std::fmod(t * 1000.0f, 1000.0f)));
    const std::string& f = *format;
    // "0" and "#0" print at least one digit, "00" and "#00" two, "000" three.
    auto p1 = [](int v) { return fmt::format("{}", v); };
    // The sign is written apart because a padded width counts it: -5 becomes "-05" here, while
    // {:02} alone would give "-5".
    auto p2 = [](int v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); };
    auto p3 = [](int v) { return v < 0 ? fmt::format("-{:03}", -v) : fmt::format("{:03}", v); };
    if (f == "0:00.0") return p1(m) + ":" + p2(s) + "." + p1(d1);
    if (f == "0:00.00") return p1(m) + ":" + p2(s) + "." + p2(d2);
    if (f == "0:00.000") return p1(m) + ":" + p2(s) + "." + p3(d3);
    if (f == "#0:00") return p1(m) + ":" + p2(s);
    if (f == "#00:00") return p2(m) + ":" + p2(s);
    if (f == "#0:00.0") return p1(m) + ":" + p2(s) + "." + p1(d1);
    if (f == "#0:00.00") return p1(m) + ":" + p2(s) + "." + p2(d2);
    if (f == "#0:00.000") return p1(m) + ":" + p2(s) + "." + p3(d3);
    // The patterns from here on have no minutes part; whole minutes are dropped, not added to the
    // seconds, so 65 seconds shows 05.
    if (f == "00.0") return p2(s) + ":" + p1(d1);
    if (f == "00.00") return p2(s) + ":" + p2(d2);
    if (f == "00.000") return p2(s) + ":" + p3(d3);
    if (f == "#0.0") return p1(s) + ":" + p1(d1);
    if (f == "#00.000") return p2(s) + ":" + p3(d3);
    return "error";
}
