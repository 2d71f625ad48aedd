/*
 * Slows the game almost to a stop and mutes it while the pause object is active, with an ad shown
 * after a short notice if one is ready. Each way out sets the time scale back to 1 and restores
 * the volume if the player has sound on. Resume does so at once, while exit and retry also raise
 * the loading cover and change scene from a coroutine two seconds later.
 */
#include "results/PauseMenuManager.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "level/HudMenuManager.h"
#include "menu/MainMenuManager.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

// With sound switched off, or with no profile to ask, the volume stays at the 0 that OnEnable set.
void RestoreVolumeIfSoundOn() {
    if (PlayerDataController::Instance && PlayerDataController::Instance->playerData.isSoundOn)
        kh::AudioListener::SetVolume(1);
}

void Send(const char* event) {
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent(event);
}

}  // namespace

void PauseMenuManager::OnEnable() {
    kh::Time::SetTimeScale(kPausedTimeScale);
    kh::AudioListener::SetVolume(0);
    if (AdsManager::instance && AdsManager::instance->isGamePlayAdReadyToShow()) {
        HudMenuManager::instance->viewingAd->SetActive(true);
        StartCoroutine(ShowAd());
    }
}

kh::Routine PauseMenuManager::ShowAd() {
    // Real time: the game itself is nearly frozen while the menu is open.
    pauseEndTime = static_cast<float>(kh::Time::realtimeSinceStartup()) + 1.0f;
    while (kh::Time::realtimeSinceStartup() < pauseEndTime) co_await kh::NextFrame{};
    AdsManager::instance->ShowPlacementAd();
    HudMenuManager::instance->viewingAd->SetActive(false);
}

void PauseMenuManager::Resume() {
    // Closing the menu ends its ad sequence: the cover it raised goes with it.
    if (HudMenuManager::instance && HudMenuManager::instance->viewingAd) HudMenuManager::instance->viewingAd->SetActive(false);
    gameObject().SetActive(false);
    kh::Time::SetTimeScale(1);
    RestoreVolumeIfSoundOn();
    Send("PauseResume");
}

void PauseMenuManager::Continue() {
    HudMenuManager::instance->loading->SetActive(true);
    // Normal speed has to return before Delaycontinue begins its wait: two seconds of game time at
    // the paused scale would take over half an hour.
    kh::Time::SetTimeScale(1);
    MainMenuManager::isGoToGrage = false;
    StartCoroutine(Delaycontinue());
}

kh::Routine PauseMenuManager::Delaycontinue() {
    co_await kh::WaitForSeconds{2.0f};
    kh::SceneManager::LoadScene(MConstants::MenuScene);
    // Sound returns only after the menu load is requested, so the wait stays silent; Retry
    // restores it before its wait.
    RestoreVolumeIfSoundOn();
    Send("PauseExit");
}

void PauseMenuManager::Retry() {
    HudMenuManager::instance->loading->SetActive(true);
    kh::Time::SetTimeScale(1);
    RestoreVolumeIfSoundOn();
    StartCoroutine(DelayRetry());
}

kh::Routine PauseMenuManager::DelayRetry() {
    co_await kh::WaitForSeconds{2.0f};
    const int environment = PlayerDataController::Instance->playerData.CurrentEnvironment;
    // An environment number outside 1 to 3 yields no scene, and then no load is requested.
    if (auto scene = DrivingSceneFor(environment, MConstants::CurrentLevelNumber)) kh::SceneManager::LoadScene(*scene);
    Send("PauseRetry");
}
