#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "level/Timer.h"
#include "menu/MissionStatementController.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "results/GameOverMenuManager.h"
#include "results/ReviveMenuManager.h"

namespace kh::content::scenes {

// The HUD and its panels; the screens over the run live under it.
HudMenuManager& BuildHud(MobileDrivingButtons& buttons) {
    auto& hudObj = GameObject::Create("HUD");
    auto& hud = hudObj.AddComponent<HudMenuManager>();
    hud.FailByGoods = "The cargo fell off!";
    hud.FailByTimes = "You ran out of time!";
    hud.ReasonToFail = &Label(hudObj, "ReasonToFail");
    hud.wrongWay = &Child(hudObj, "WrongWay", false);
    hud.LapCompleteGo = &Child(hudObj, "LapComplete", false);
    hud.DoubleRewardspanel = &Child(hudObj, "DoubleRewardsPanel", false);
    hud.lapText.push_back(&Label(hudObj, "LapText", "0/2"));
    hud.posText.push_back(&Label(hudObj, "PosText"));
    hud.parkingProgress = &Child(hudObj, "ParkingProgress", false);
    auto& pick = Child(hudObj, "PickProgress", false);
    pick.AddComponent<Image>().fillAmount = 0;
    hud.pickProgress = &pick;
    hud.loading = &Child(hudObj, "Loading", false);
    hud.blackImage = &Child(hudObj, "BlackImage", false);
    hud.fireWorks = &Child(hudObj, "FireWorks", false);
    hud.cemeraBtn = &Child(hudObj, "CameraButton");
    hud.CameraTutorial = &Child(hudObj, "CameraTutorial", false);
    hud.ResetBtn = &Child(hudObj, "ResetButton");
    hud.viewingAd = &Child(hudObj, "ViewingAd", false);
    auto& resetMenu = Child(hudObj, "ResetMenu", false);
    hud.resetMenu = &resetMenu;
    Button& payGold =
        Captioned(resetMenu, "PayGoldButton", "RESET FOR GOLD", [] { HudMenuManager::instance->ResetCoins(); });
    hud.btnCoins = &payGold.gameObject();
    hud.vedioAdbtn = &Child(resetMenu, "WatchVideoButton");
    hud.noCoinsPopup = &Child(hudObj, "NoCoinsPopup", false);
    hud.noVedioPopup = &Child(hudObj, "NoVideoPopup", false);

    auto& clock = Child(hudObj, "Clock");
    clock.AddComponent<Text>();
    clock.AddComponent<Timer>().timerLabel = clock.GetComponent<Text>();

    auto& startPanel = Child(hudObj, "StartPanel");
    auto& ready = startPanel.AddComponent<ReadyToGO>();
    for (int i = 0; i < 4; ++i)
        ready.TextArray.push_back(&Child(startPanel, "Count" + std::to_string(i), false));
    ready.blackImage = &Child(startPanel, "BlackFlash", false);
    ready.rcMobileButton = &buttons;
    auto& mission = Child(startPanel, "MissionInfo", false);
    mission.AddComponent<MissionStatementController>().missionText.push_back(&mission.AddComponent<Text>());
    mission.AddComponent<Button>().onClick.AddListener([&ready] { ready.StartGame(); });
    ready.MissionInfo = &mission;

    auto& over = Child(hudObj, "GameOverMenu", false);
    hud.gameOverMenu = &over;
    auto& screen = over.AddComponent<GameOverMenuManager>();
    screen.SkipUI = &Child(over, "SkipUI", false);
    screen.skipButton = &Child(over, "SkipButton", false);
    screen.CompleteUI = &Child(over, "CompleteUI", false);
    screen.FailUI = &Child(over, "FailUI", false);
    screen.RateUsUI = &Child(over, "RateUsUI", false);
    screen.winImage = &Child(over, "WinImage", false);
    screen.loseImage = &Child(over, "LoseImage", false);
    screen.goldReward = &Label(over, "GoldReward");
    screen.Currentrewardtext = &Label(over, "CurrentRewardText");
    screen.Doublerewardtext = &Label(over, "DoubleRewardText");
    screen.rcMobileButton = &buttons;
    screen.GameOverMenu = &Child(over, "MainPanel", false);
    screen.ViewAdvertisment = &Child(over, "ViewAdvertisment", false);
    // The screen's buttons, wired as the menus expect them; a caption each, as front ends
    // show a button without one by its widget name.
    Captioned(*screen.CompleteUI, "NextButton", "NEXT LEVEL", [&screen] { screen.NextLevel(); });
    Captioned(*screen.GameOverMenu, "RetryButton", "RETRY", [&screen] { screen.Retry(); });
    Captioned(*screen.GameOverMenu, "ExitButton", "EXIT", [&screen] { screen.Continue(); });
    Button& doubled =
        Captioned(*screen.GameOverMenu, "DoubleRewardButton", "DOUBLE REWARD", [&screen] { screen.DoubleRewards(); });
    screen.DoubleRewardButton = &doubled.gameObject();
    screen.skipButton->AddComponent<Button>().onClick.AddListener([&screen] { screen.skipButtonClick(); });
    screen.skipButton->AddComponent<Text>().text = "SKIP LEVEL";
    Captioned(*screen.SkipUI, "SkipYesButton", "YES", [&screen] { screen.skipLevelYesClick(); });
    Captioned(*screen.SkipUI, "SkipNoButton", "NO", [&screen] { screen.skipLevelNoClick(); });
    Captioned(*screen.RateUsUI, "RateButton", "RATE US", [&screen] { screen.RateUSURL(); });
    Captioned(*screen.RateUsUI, "LaterButton", "LATER", [&screen] { screen.closeRateUs(); });
    Captioned(*screen.RateUsUI, "NeverButton", "NEVER", [&screen] { screen.NeverShoRateUS(); });

    // The revive offer's panel and its two answers.
    auto& revive = Child(hudObj, "ReviveMenu", false);
    auto& dialog = revive.AddComponent<ReviveMenuManager>();
    Label(revive, "ReviveText", "Watch a video to go on from the last checkpoint?");
    Captioned(revive, "YesReviveButton", "REVIVE (VIDEO)", [&dialog] { dialog.YesRevive(); });
    Captioned(revive, "NoReviveButton", "NO, THANKS", [&dialog] { dialog.NoRevive(); });
    hud.reviveMenu = &revive;
    AddHudSounds(hud, ready, screen);
    return hud;
}

}  // namespace kh::content::scenes
