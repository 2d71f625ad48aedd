/*
 * Sets up the state a run is in when it ends, without terrain or a truck: one Build call creates
 * the profile owner, the HUD and the dialogs under it, wires the references between them and
 * leaves raw pointers to the main components in the rig. A test then calls EndRun, which sets the
 * static win flag and goes through the HUD to the game-over screen. The outcome can be read from
 * the panels' active flags, the recorded events, the profile in memory and the one on disk.
 * StubScenes covers the step after that, when a button loads another scene, and ActiveScene tells
 * which one it was.
 */
#pragma once
// A small driving scene built in code for the end-of-run screens: profile owner, HUD with its
// panels, the game-over screen, pause and revive dialogs, the truck manager, analytics.
#include <string>
#include <vector>

#include "analytics/AnalyticsScript.h"
#include "content/AppRunState.h"
#include "level/HudMenuManager.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "menu/MainMenuManager.h"
#include "platform/Engine.h"
#include "platform/vehicle/VehicleSettings.h"
#include "results/GameOverMenuManager.h"
#include "results/PauseMenuManager.h"
#include "results/ReviveMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerData.h"
#include "state/PlayerDataController.h"
#include "support/SavedProfile.h"
#include "support/ScriptedAds.h"
#include "support/TempDir.h"

namespace kh::test {

// Empty stand-ins for the scenes that the leaving buttons load, registered while it lives.
struct StubScenes {
    // Registration is static and would outlast the engine, so the destructor takes the names out
    // again; both loop over Names() to stay in step.
    StubScenes() {
        for (const auto& n : Names()) SceneRegistry::Register(n, [] {});
    }
    ~StubScenes() {
        for (const auto& n : Names()) SceneRegistry::Unregister(n);
    }
    // A copy's destructor would unregister the names while the first object still counts on them.
    StubScenes(const StubScenes&) = delete;
    StubScenes& operator=(const StubScenes&) = delete;
    static std::vector<std::string> Names() {
        return {MConstants::MenuScene, MConstants::OffCityEnv, MConstants::MountainEnv, MConstants::MountainEnv6};
    }
};

// A load takes effect in an engine step, so step the engine after the button press before reading
// this.
inline std::string ActiveScene() { return SceneManager::GetActiveScene().name; }

struct RunRig {
    // Declared before the engine, so destroyed after it: the data folder is still there while the
    // engine shuts down.
    TempDir dir;
    Engine engine;
    PlayerDataController* owner = nullptr;
    HudMenuManager* hud = nullptr;
    GameOverMenuManager* screen = nullptr;
    PauseMenuManager* pause = nullptr;
    ReviveMenuManager* reviveDialog = nullptr;
    ScriptedAds* ads = nullptr;

    // `withAds` adds a scripted policy; `withAnalytics` the event sink.
    explicit RunRig(bool withAds = false, bool withAnalytics = true) {
        content::ResetAppRunState();
        // Set before Build, so that the objects made there already see the folder Saved() reads
        // from.
        engine.app().persistentDataPath = dir.path();
        engine.Build([&] {
            auto& ownerObj = GameObject::Create("PlayerDataController");
            auto& holder = ownerObj.AddComponent<PlayerData>();
            holder.PlayerGold = 1000;
            holder.PlayerCash = 1000;
            // The second value runs from 1000 to 5000; the ninth is false for truck 1 and true for
            // trucks 2 to 5.
            for (int i = 1; i <= 5; ++i) holder.CarsList.push_back({i, i * 1000, 500, 0, 0, 0, 0, 0, i > 1, false});
            for (int i = 1; i <= 3; ++i) holder.envioronmentList.push_back({i, 0, false});
            owner = &ownerObj.AddComponent<PlayerDataController>();
            // The defaults come from the owner's own object, which carries the PlayerData filled
            // above.
            owner->defaultPlayerDataObject = &ownerObj;
            if (withAnalytics) GameObject::Create("Analytics").AddComponent<AnalyticsScript>();
            if (withAds) ads = &GameObject::Create("AdsManager").AddComponent<ScriptedAds>();

            auto& hudObj = GameObject::Create("HUD");
            hud = &hudObj.AddComponent<HudMenuManager>();
            auto child = [&](const char* name, bool active) -> GameObject& {
                auto& o = GameObject::Create(name, &hudObj.transform());
                o.SetActive(active);
                return o;
            };
            hud->ReasonToFail = &child("ReasonToFail", true).AddComponent<Text>();
            hud->loading = &child("Loading", false);
            hud->viewingAd = &child("ViewingAd", false);
            hud->LapCompleteGo = &child("LapComplete", false);
            hud->DoubleRewardspanel = &child("DoubleRewards", false);
            hud->resetMenu = &child("ResetMenu", false);
            hud->btnCoins = &child("BtnCoins", true);
            hud->vedioAdbtn = &child("BtnVideo", true);
            hud->FailByTimes = "Out of time";
            hud->FailByGoods = "Cargo lost";

            auto& over = child("GameOverMenu", false);
            hud->gameOverMenu = &over;
            screen = &over.AddComponent<GameOverMenuManager>();
            // Panels start switched on, under a screen that is off; those that must start hidden
            // are switched off one by one.
            auto panel = [&](const char* name) -> GameObject& { return GameObject::Create(name, &over.transform()); };
            screen->SkipUI = &panel("SkipUI");
            screen->SkipUI->SetActive(false);
            screen->skipButton = &panel("SkipButton");
            screen->CompleteUI = &panel("CompleteUI");
            screen->FailUI = &panel("FailUI");
            screen->RateUsUI = &panel("RateUsUI");
            screen->RateUsUI->SetActive(false);
            screen->winImage = &panel("WinImage");
            screen->loseImage = &panel("LoseImage");
            screen->goldReward = &panel("GoldReward").AddComponent<Text>();
            screen->Currentrewardtext = &panel("CurrentReward").AddComponent<Text>();
            screen->Doublerewardtext = &panel("DoubleReward").AddComponent<Text>();
            screen->GameOverMenu = &panel("MainPanel");
            screen->ViewAdvertisment = &panel("ViewAdvertisment");
            screen->ViewAdvertisment->SetActive(false);

            auto& pauseObj = child("PauseMenu", false);
            pause = &pauseObj.AddComponent<PauseMenuManager>();
            auto& reviveObj = child("ReviveMenu", false);
            reviveDialog = &reviveObj.AddComponent<ReviveMenuManager>();
            hud->reviveMenu = &reviveObj;

            // No truck in this rig: the spawn manager stays asleep (its first frame would spawn
            // one) and is reached directly, for its reset and pause.
            auto& clockObj = GameObject::Create("Clock");
            clockObj.SetActive(false);  // asleep too: its first frame reads the level
            clock = &clockObj.AddComponent<Timer>();

            // Switched off before the component is added, like the clock, so the component never
            // sits on an active object.
            auto& spawnerObj = GameObject::Create("TruckSpawnManager");
            spawnerObj.SetActive(false);
            spawner = &spawnerObj.AddComponent<TruckSpawnManager>();
            spawner->PauseMenu = &pauseObj;
        });
        // Both components sleep, so the static instances are set by hand for code that looks them
        // up there.
        TruckSpawnManager::instance = spawner;
        Timer::Instance = clock;
    }
    // Declared below the constructor, yet initialised to null before its body runs, so the
    // pointers assigned there stay.
    TruckSpawnManager* spawner = nullptr;
    Timer* clock = nullptr;

    // The live profile, open to changes by a test; Saved() shows only what has reached the file.
    PlayerDataSerializeable& profile() { return owner->playerData; }
    // The profile as the save file holds it now.
    PlayerDataSerializeable Saved() const { return SavedProfile(dir); }
    const std::vector<AnalyticsEvent>& events() { return engine.analytics().events(); }
    // Reads the object's own flag, not its parents': a panel left on counts as active even while
    // the GameOverMenu above it is off.
    bool Active(const Ref<GameObject>& o) const { return o && o->activeSelf(); }

    // Ends the run with the flags of a win or a loss and raises the game-over screen.
    void EndRun(bool won) {
        // Must come first: GameOver() takes no argument, so the outcome has to stand in this
        // static when it is called.
        MConstants::isPlayerWin = won;
        hud->GameOver();
    }
};

}  // namespace kh::test
