/*
 * Plays a short clip as the clock of a running timed mission counts down its last ten seconds, and
 * stays silent in free mode or on an untimed level.
 */
#include "content/TimeWarning.h"

#include <cmath>

#include "level/LevelsManager.h"
#include "level/Timer.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "state/MConstants.h"

void TimeWarning::Update() {
    if (!kh::Engine::Current().sounds().listening() || !Timer::Instance || !LevelsManager::instance) return;
    if (!MConstants::isGameStarted || MConstants::isGameOver || MConstants::CurrentGameMode == GAME_MODES::FREE) return;
    if (!LevelsManager::instance->CurrentLevel().isTimedMission) return;
    const float left = Timer::Instance->shownTime();
    if (left <= 0 || left > kFromSeconds) return;
    // One pip as each whole second of the last ten begins: 10, 9, ... 1.
    const int second = static_cast<int>(std::ceil(left));
    // 9.3 and 9.1 seconds left both round up to 10, so the frames between them share one pip.
    if (second == lastPip_) return;
    lastPip_ = second;
    kh::AudioSource::PlayClipOnScreen("time_warning");
}
