/*
 * Builds the HUD object and the panels under it, and stores pointers to them in the HudMenuManager
 * and in the panels' own components, which is how game code reaches them later. BuildHud comes
 * first and needs only the driving buttons. FinishHud takes the HUD it returned and the truck
 * manager, adds the pause menu, links the readouts and lays out the canvas. Presses travel the
 * other way: the buttons' closures call a panel's component, or look up a manager at the moment of
 * the press. Panels that wait for an event start hidden.
 */
#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "content/UiLayout.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "level/Timer.h"
#include "level/TruckCamera.h"
#include "level/TruckSpawnManager.h"
#include "menu/MissionStatementController.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "results/GameOverMenuManager.h"
#include "results/PauseMenuManager.h"
#include "results/ReviveMenuManager.h"
#include "state/PlayerDataController.h"

namespace kh::content::scenes {

namespace {

// A notice over the run: a dimmed backdrop, its text and a button that closes it.
GameObject& Notice(GameObject& hud, const std::string& name, const std::string& text) {
    // The notice starts hidden and is returned so that the caller can keep the pointer that shows
    // it. OK only hides it again, so one object serves every showing.
    auto& notice = Child(hud, name, false);
    Modal(notice);
    Label(notice, "Description", text);
    // The closure holds a Ref and tests it, so a press does nothing once the Ref is empty.
    Captioned(notice, "OkButton", "OK", [n = Ref<GameObject>(&notice)] {
        if (n) n->SetActive(false);
    });
    return notice;
}

// The countdown, the flash and the mission panel are separate hidden children, while the ReadyToGO
// that drives them sits on the start panel itself, which is left active.
void BuildStartPanel(GameObject& hudObj, MobileDrivingButtons& buttons) {
    auto& startPanel = Child(hudObj, "StartPanel");
    auto& ready = startPanel.AddComponent<ReadyToGO>();
    static const char* const kCounts[] = {"3", "2", "1", "GO!"};
    for (int i = 0; i < 4; ++i) {
        // TextArray keeps the order of kCounts: index 0 is "3", index 3 is "GO!". The loop's bound
        // of 4 is written by hand, so it has to change along with the list.
        auto& count = Child(startPanel, "Count" + std::to_string(i), false);
        count.AddComponent<Text>().text = kCounts[i];
        ready.TextArray.push_back(&count);
    }
    // Not the HUD's BlackImage: this one belongs to the start panel, and FinishHud does not raise
    // it above the other panels.
    ready.blackImage = &Child(startPanel, "BlackFlash", false);
    ready.blackImage->AddComponent<Image>().color = {0, 0, 0};
    ready.rcMobileButton = &buttons;
    // The mission panel is the start button: its text is the mission, a hint under it says so.
    auto& mission = Child(startPanel, "MissionInfo", false);
    // missionText gets two entries, the panel's own text and then the HUD line. The line hangs
    // from the HUD, so hiding the panel leaves it in place; LinkReadouts finds it by the name
    // "MissionText".
    auto& statement = mission.AddComponent<MissionStatementController>();
    statement.missionText.push_back(&mission.AddComponent<Text>());
    // The same mission stays on the HUD as a line once the run is under way.
    statement.missionText.push_back(&Label(hudObj, "MissionText"));
    mission.AddComponent<Button>().onClick.AddListener([&ready] { ready.StartGame(); });
    Label(mission, "StartHint", "TAP TO START");
    ready.MissionInfo = &mission;
}

// A child shows only while its parent does, so the parent chosen for each piece decides when it
// can be seen: NextButton goes with CompleteUI, the reason for failing with FailUI, and retry,
// exit and the double reward with MainPanel.
void BuildGameOver(GameObject& hudObj, HudMenuManager& hud, MobileDrivingButtons& buttons) {
    auto& over = Child(hudObj, "GameOverMenu", false);
    Modal(over);
    hud.gameOverMenu = &over;
    auto& screen = over.AddComponent<GameOverMenuManager>();
    screen.winImage = &Child(over, "WinImage", false);
    screen.winImage->AddComponent<Image>().sprite = "star";
    screen.loseImage = &Child(over, "LoseImage", false);
    screen.loseImage->AddComponent<Image>().sprite = "lose";
    // A win and a loss each say what they are.
    screen.CompleteUI = &Child(over, "CompleteUI", false);
    Label(*screen.CompleteUI, "Title", "LEVEL COMPLETE!");
    screen.FailUI = &Child(over, "FailUI", false);
    Label(*screen.FailUI, "Title", "LEVEL FAILED");
    // The label sits in the results screen, but its pointer goes to the HUD manager, not to the
    // screen's component.
    hud.ReasonToFail = &Label(*screen.FailUI, "ReasonToFail");
    screen.goldReward = &Label(over, "GoldReward");
    screen.rcMobileButton = &buttons;
    screen.GameOverMenu = &Child(over, "MainPanel", false);
    Captioned(*screen.CompleteUI, "NextButton", "NEXT LEVEL", [&screen] { screen.NextLevel(); });
    Captioned(*screen.GameOverMenu, "RetryButton", "RETRY", [&screen] { screen.Retry(); });
    Captioned(*screen.GameOverMenu, "ExitButton", "EXIT", [&screen] { screen.Continue(); });
    // The Button is kept because its object is used three times: as the screen's
    // DoubleRewardButton and as the parent of both amount labels, which therefore hide with it.
    Button& doubled =
        Captioned(*screen.GameOverMenu, "DoubleRewardButton", "DOUBLE REWARD", [&screen] { screen.DoubleRewards(); });
    screen.DoubleRewardButton = &doubled.gameObject();
    // The offer reads with its button: the reward now and doubled.
    screen.Currentrewardtext = &Label(doubled.gameObject(), "CurrentRewardText");
    screen.Doublerewardtext = &Label(doubled.gameObject(), "DoubleRewardText");
    // Hangs from the menu itself and not from MainPanel, so the two can be shown independently. It
    // is switched off by hand after it is made.
    screen.skipButton =
        &Captioned(over, "SkipButton", "SKIP LEVEL", [&screen] { screen.skipButtonClick(); }).gameObject();
    screen.skipButton->SetActive(false);
    // This ad cover belongs to the results screen; hud.viewingAd is a different object, which
    // covers the whole HUD.
    screen.ViewAdvertisment = &Child(over, "ViewAdvertisment", false);
    Cover(*screen.ViewAdvertisment);
    Label(*screen.ViewAdvertisment, "Title", "SHOWING AD...");
    // The two questions over the screen, each modal.
    screen.SkipUI = &Child(over, "SkipUI", false);
    Modal(*screen.SkipUI);
    // The price is fixed text: nothing here passes the 2000 on to skipLevelYesClick.
    Label(*screen.SkipUI, "Question", "SKIP THIS LEVEL FOR 2000 GOLD?");
    Captioned(*screen.SkipUI, "SkipYesButton", "YES", [&screen] { screen.skipLevelYesClick(); });
    Captioned(*screen.SkipUI, "SkipNoButton", "NO", [&screen] { screen.skipLevelNoClick(); });
    screen.RateUsUI = &Child(over, "RateUsUI", false);
    Modal(*screen.RateUsUI);
    Label(*screen.RateUsUI, "Question", "ENJOYING THE GAME? PLEASE RATE US!");
    Captioned(*screen.RateUsUI, "RateButton", "RATE US", [&screen] { screen.RateUSURL(); });
    Captioned(*screen.RateUsUI, "LaterButton", "LATER", [&screen] { screen.closeRateUs(); });
    Captioned(*screen.RateUsUI, "NeverButton", "NEVER", [&screen] { screen.NeverShoRateUS(); });
}

// Neither button hides the menu here, so closing it is left to YesRevive and NoRevive; the HUD
// gets only the root object.
void BuildRevive(GameObject& hudObj, HudMenuManager& hud) {
    auto& revive = Child(hudObj, "ReviveMenu", false);
    Modal(revive);
    auto& dialog = revive.AddComponent<ReviveMenuManager>();
    Label(revive, "ReviveText", "Watch a video to go on from the last checkpoint?");
    Captioned(revive, "YesReviveButton", "REVIVE", [&dialog] { dialog.YesRevive(); });
    Captioned(revive, "NoReviveButton", "NO, THANKS", [&dialog] { dialog.NoRevive(); });
    hud.reviveMenu = &revive;
}

void BuildResetMenu(GameObject& hudObj, HudMenuManager& hud) {
    auto& resetMenu = Child(hudObj, "ResetMenu", false);
    Modal(resetMenu);
    hud.resetMenu = &resetMenu;
    Label(resetMenu, "Title", "NO FREE RESETS LEFT");
    Button& payGold = Captioned(resetMenu, "PayGoldButton", "RESET FOR 500 GOLD", [&resetMenu] {
        // The gold is read before ResetCoins runs, so whatever that call does to the balance
        // cannot change the answer. With 500 gold the menu closes; with 499, or with no
        // PlayerDataController, it stays open. ResetCoins is called in both cases. The 500 also
        // appears in the button's caption, so the two must change together.
        const bool paid =
            PlayerDataController::Instance && PlayerDataController::Instance->playerData.PlayerGold >= 500;
        HudMenuManager::instance->ResetCoins();
        if (paid) resetMenu.SetActive(false);
    });
    hud.btnCoins = &payGold.gameObject();
    hud.vedioAdbtn = &Child(resetMenu, "WatchVideoButton");
    Captioned(resetMenu, "CloseButton", "CLOSE", [&resetMenu] { resetMenu.SetActive(false); });
}

}  // namespace

// The HUD and its panels; the screens over the run live under it.
HudMenuManager& BuildHud(MobileDrivingButtons& buttons) {
    auto& hudObj = GameObject::Create("HUD");
    auto& hud = hudObj.AddComponent<HudMenuManager>();
    hud.FailByGoods = "The cargo fell off!";
    hud.FailByTimes = "You ran out of time!";

    auto& clock = Child(hudObj, "Clock");
    // The Text has to be on the clock first, because the next statement looks it up for the
    // timer's label.
    clock.AddComponent<Text>();
    clock.AddComponent<Timer>().timerLabel = clock.GetComponent<Text>();
    // Both labels must be in these lists before BuildReadouts runs, since it goes through them
    // once to collect the race labels.
    hud.lapText.push_back(&Label(hudObj, "LapText", "0/2"));
    hud.posText.push_back(&Label(hudObj, "PosText"));
    // What the HUD's pause and reset buttons do is the truck manager's.
    Captioned(hudObj, "PauseButton", "PAUSE", [] {
        if (TruckSpawnManager::instance) TruckSpawnManager::instance->PauseGame();
    });
    // The truck manager is looked up at the press because BuildHud is not given one; a press while
    // there is none does nothing.
    hud.ResetBtn = &Captioned(hudObj, "ResetButton", "RESET", [] {
                        if (TruckSpawnManager::instance) TruckSpawnManager::instance->ResetCar();
                    }).gameObject();
    // The camera is searched for at each press, so the HUD holds no pointer to it.
    hud.cemeraBtn = &Captioned(hudObj, "CameraButton", "CAMERA", [] {
                         if (auto* camera = GameObject::FindObjectOfType<TruckCamera>()) camera->ChangeCamera();
                     }).gameObject();
    hud.CameraTutorial = &Child(hudObj, "CameraTutorial", false);
    Label(*hud.CameraTutorial, "Hint", "DRAG TO LOOK AROUND THE TRUCK");
    hud.wrongWay = &Child(hudObj, "WrongWay", false);
    hud.wrongWay->AddComponent<Text>().text = "WRONG WAY!";
    hud.LapCompleteGo = &Child(hudObj, "LapComplete", false);
    hud.LapCompleteGo->AddComponent<Text>().text = "LAP COMPLETE!";
    hud.parkingProgress = &Child(hudObj, "ParkingProgress", false);
    hud.parkingProgress->AddComponent<Image>().sprite = "progress";
    auto& pick = Child(hudObj, "PickProgress", false);
    // A radial fill of 0 starts the ring empty.
    auto& fill = pick.AddComponent<Image>();
    fill.fillAmount = 0;
    fill.fillMethod = Image::FillMethod::Radial;
    hud.pickProgress = &pick;
    hud.fireWorks = &Child(hudObj, "FireWorks", false);

    BuildReadouts(hudObj, hud);
    BuildStartPanel(hudObj, buttons);
    BuildDrivingControls(hudObj, buttons);
    BuildResetMenu(hudObj, hud);
    hud.noCoinsPopup = &Notice(hudObj, "NoCoinsPopup", "NOT ENOUGH GOLD");
    hud.noVedioPopup = &Notice(hudObj, "NoVideoPopup", "NO VIDEO AVAILABLE RIGHT NOW");
    BuildRevive(hudObj, hud);
    BuildGameOver(hudObj, hud, buttons);
    // Paid once the double-reward video has run: a line over the results, which stay usable.
    hud.DoubleRewardspanel = &Child(hudObj, "DoubleRewardsPanel", false);
    hud.DoubleRewardspanel->AddComponent<Text>().text = "DOUBLE REWARD PAID!";
    // FinishHud dereferences viewingAd, blackImage and loading without a test, so all three must
    // be set before this function returns.
    hud.viewingAd = &Child(hudObj, "ViewingAd", false);
    Cover(*hud.viewingAd);
    Label(*hud.viewingAd, "Title", "SHOWING AD...");
    hud.blackImage = &Child(hudObj, "BlackImage", false);
    hud.blackImage->AddComponent<Image>().color = {0, 0, 0};
    hud.loading = &Child(hudObj, "Loading", false);
    Cover(*hud.loading);
    Label(*hud.loading, "Title", "LOADING...");
    AddHudSounds(hud);
    return hud;
}

// Call once, with the HUD that BuildHud returned: each call would add another PauseMenu. The pause
// menu's pointer goes to the spawner, not to the HUD.
void FinishHud(HudMenuManager& hud, TruckSpawnManager& spawner) {
    GameObject& hudObj = hud.gameObject();
    auto& pause = Child(hudObj, "PauseMenu", false);
    Modal(pause);
    auto& menu = pause.AddComponent<PauseMenuManager>();
    Label(pause, "Title", "PAUSED");
    Captioned(pause, "ResumeButton", "RESUME", [&menu] { menu.Resume(); });
    Captioned(pause, "RetryButton", "RETRY", [&menu] { menu.Retry(); });
    Captioned(pause, "ExitButton", "EXIT", [&menu] { menu.Continue(); });
    spawner.PauseMenu = &pause;
    LinkReadouts(hud, spawner);
    // Covers over everything: the ad announcements, the fade and the loading cover (which
    // stays over the pause menu while a retry or the exit loads).
    for (GameObject* top : {hud.viewingAd.get(), hud.blackImage.get(), hud.loading.get()})
        top->transform().SetAsLastSibling();
    // Runs last, so that the pause menu is already among the HUD's children. Each cover raised
    // above passes the one before it, which leaves the loading cover on top, then the black image,
    // then the ad announcement.
    LayOutCanvas(hudObj, 0);
}

}  // namespace kh::content::scenes
