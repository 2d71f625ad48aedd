#include "PlaySession.h"

#include <nlohmann/json.hpp>
#include <fmt/core.h>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Autopilot.h"
#include "FrameLoop.h"
#include "FrontEnd.h"
#include "LogRoute.h"
#include "RunWatcher.h"
#include "Runtime.h"
#include "report/PlayerDriver.h"
#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "content/DesignerData.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "content/SoundData.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "level/TruckSpawnManager.h"
#include "menu/MainMenuManager.h"
#include "menu/SteeringChoice.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "replay/Ghost.h"
#include "replay/InputLog.h"
#include "replay/Keeper.h"
#include "replay/KeyScript.h"
#include "replay/Recorder.h"
#include "results/GameOverMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {


// A type of its own lets RunPlay tell a wrong request, exit code 2, from a failure during the run,
// exit code 1.
struct BadArguments : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value in the profile itself stops the run: the file is the cause, not the arguments.
struct ProfileProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

GAME_MODES ParseMode(const std::string& m) {
    if (m == "level") return GAME_MODES::LEVEL;
    if (m == "mountain") return GAME_MODES::MOUNTAIN_LEVELS;
    if (m == "free") return GAME_MODES::FREE;
    throw BadArguments("unknown mode \"" + m + "\" (level, mountain or free)");
}

const char* ModeName(GAME_MODES m) {
    // There is no default case, so a compiler can warn when a mode is added; the return below
    // serves values outside the enumeration.
    switch (m) {
        case GAME_MODES::LEVEL: return "level";
        case GAME_MODES::MOUNTAIN_LEVELS: return "mountain";
        case GAME_MODES::FREE: return "free";
    }
    return "?";
}

class Session {
public:
    Session(const CommonOptions& common, const PlayOptions& opt)
        : opt_(opt), headless_(opt.autopilot || !opt.keysFile.empty()), log_(opt.log), rt_(common.dataDir) {
        content::RegisterScenes();
        Engine& e = rt_.engine();
        e.Build([] {
            GameObject::Create("Analytics").AddComponent<AnalyticsScript>();
            GameObject::Create("TaldoAnalysisManager").AddComponent<TaldoAnalysisManager>();
        });
        try {
            AdOptions ads = opt.ads;
            ads.answerRevive = headless_;  // by hand, the player answers on the dialog
            ads_ = std::make_unique<AdsRun>(e, ads, opt.seed, [this](const std::string& l) { Say(l); });
            loop_.Watch(*ads_);
        } catch (const std::invalid_argument& bad) {
            throw BadArguments(bad.what());
        }
        content::CreateRecordOwners();
        if (!PlayerDataController::Instance) throw std::runtime_error("the profile could not be loaded");
        CheckSaved();
        Random::InitState(opt.seed);
        try {
            if (!opt.keysFile.empty()) keys_ = std::make_unique<replay::KeyScript>(replay::KeyScript::Read(opt.keysFile));
            if (!opt.ghostFile.empty()) replay::CheckGhostFile(opt.ghostFile);
        } catch (const std::invalid_argument& bad) {
            throw BadArguments(bad.what());
        }
        if (opt.keepReplays || !opt.recordFile.empty()) {
            keeper_ = std::make_unique<replay::Keeper>(opt.recordFile, opt.keepReplays ? rt_.dataDir() : "");
            recorder_ = std::make_unique<replay::Recorder>(
                replay::SessionSetup{opt.seed, opt.ads.behaviour, opt.ads.net, opt.ads.revive, headless_});
            recorder_->finished = [this](const replay::Replay& r) { keeper_->Keep(r); };
            loop_.Record(recorder_.get());
        }
    }

    int Run() {
        GAME_MODES mode = ParseMode(opt_.mode);
        auto& profile = PlayerDataController::Instance->playerData;
        const int trucks = static_cast<int>(profile.CarsList.size());
        if (trucks == 0) throw ProfileProblem(fmt::format("the profile {} holds no trucks", ProfilePath()));
        truck_ = opt_.truck ? opt_.truck : profile.CurrentSelectedVehicle;
        if (!opt_.truck && (truck_ < 1 || truck_ > trucks))
            throw ProfileProblem(
                fmt::format("the profile {} selects truck {} (CurrentSelectedVehicle), but its trucks "
                            "are 1 to {}: --truck N plays one, and `kravenholt save set "
                            "CurrentSelectedVehicle=N` mends the file",
                            ProfilePath(), truck_, trucks));
        if (truck_ > trucks)
            throw BadArguments(fmt::format("no truck {}: the profile has trucks 1 to {}", truck_, trucks));
        CheckLevel(mode, opt_.level);
        // Designer data is read before a scene needs it, for every scene the run can reach: by
        // hand the menus lead anywhere, --next and --campaign go through the level list.
        if (!headless_) {
            content::PrepareAllScenes();
            content::SoundDesigns();  // the front end's
        } else if (opt_.next || opt_.campaign)
            content::PrepareScene(MConstants::MenuScene);
        lockedTruck_ = profile.CarsList[static_cast<std::size_t>(truck_ - 1)].isLocked;
        if (lockedTruck_ && !opt_.unlocked)
            throw BadArguments(
                fmt::format("truck {} is locked: buy it in the garage first (--unlocked tries it)", truck_));
        const int last = LastUnlockedLevel(mode, profile);
        if (last < 1 && !opt_.unlocked)
            throw ProfileProblem(
                fmt::format("the profile {} holds {}={}, below 1, so no level of the {} mode is open: "
                            "`kravenholt save set {}=1` mends the file (--unlocked plays anyway)",
                            ProfilePath(), LastUnlockedField(mode), last, ModeName(mode), LastUnlockedField(mode)));
        if (opt_.level > last && !opt_.unlocked)
            throw BadArguments(
                fmt::format("level {} of the {} mode is locked: levels 1 to {} are open (--unlocked plays it)",
                            opt_.level, ModeName(mode), last));

        // The stored sound setting, as the menu scene's entry applies it: sound off is silence.
        AudioListener::SetVolume(profile.isSoundOn ? 1.0f : 0.0f);
        int level = opt_.level;
        int retriesLeft = opt_.retries;
        int campaignRetries = 0;
        StartRun(mode, level);
        for (;;) {
            RunSummary s = Drive(mode, level);
            runs_.push_back(s);
            // Free drive has no end of its own: its time limit is where it ends.
            if (!s.finished) return Finish(mode == GAME_MODES::FREE ? 0 : 1);
            auto* screen = HudMenuManager::instance->gameOverMenu->GetComponent<GameOverMenuManager>();
            if (opt_.doubleReward && s.won) {
                DoubleReward(*screen);
                runs_.back().gold = PlayerDataController::Instance->playerData.PlayerGold;
            }
            if (retriesLeft > 0) {
                --retriesLeft;
                Say(fmt::format("retry        level {}", level));
                screen->Retry();
                AwaitNewScene();
                Press();
                continue;
            }
            if (opt_.campaign && !s.won && campaignRetries < 2) {
                ++campaignRetries;
                Say(fmt::format("retry        level {} after a loss", level));
                screen->Retry();
                AwaitNewScene();
                Press();
                continue;
            }
            if ((opt_.next || opt_.campaign) && s.won) {
                screen->NextLevel();
                AwaitScene(MConstants::MenuScene);
                auto* menu = MainMenuManager::Instance.get();
                if (!menu || menu->currentMenuName != MenuNames::ENVIORNMENT_SELECTION) {
                    Say("the campaign is complete: the menu opens its mode screen");
                    return Finish(0);
                }
                mode = MConstants::CurrentGameMode;
                level = MConstants::CurrentLevelNumber;
                const auto scene = DrivingSceneForMode(mode, level);
                if (!scene || !content::SceneHasLevel(*scene, level)) {
                    Say(fmt::format("no content for level {}: stopping here", level));
                    return Finish(0);
                }
                campaignRetries = 0;
                StartRun(mode, level);
                if (!opt_.campaign) opt_.next = false;
                continue;
            }
            return Finish(0);
        }
    }

private:
    // A line printed is on disk as far as it tells of saves: the writes settle first.
    void Say(const std::string& line) {
        if (front_) {
            front_->Log(line);
        } else if (!opt_.json) {
            SaveProblem(true);
            fmt::print("{}\n", line);
        }
    }

    static std::string ProfilePath() { return PlayerDataController::Instance->FilePath(); }

    static const char* LastUnlockedField(GAME_MODES mode) {
        return mode == GAME_MODES::MOUNTAIN_LEVELS ? "LastUnlockedMountainLevel" : "LastUnlockedLevel";
    }

    // Free drive has no level list, so none of its levels is locked.
    static int LastUnlockedLevel(GAME_MODES mode, const PlayerDataSerializeable& p) {
        switch (mode) {
            case GAME_MODES::LEVEL: return p.LastUnlockedLevel;
            case GAME_MODES::MOUNTAIN_LEVELS: return p.LastUnlockedMountainLevel;
            case GAME_MODES::FREE: break;
        }
        return MConstants::MAX_LEVELS;
    }

    // Both parts are needed: a scene for the mode and level, and that level's data within the
    // scene.
    static void CheckLevel(GAME_MODES mode, int level) {
        const auto scene = DrivingSceneForMode(mode, level);
        if (!scene || !content::SceneHasLevel(*scene, level))
            throw BadArguments(fmt::format("the {} scene \"{}\" has no level {}", ModeName(mode), scene.value_or("?"), level));
    }

    // As the level list and the garage's play button do: record the choice, save, load.
    void StartRun(GAME_MODES mode, int level) {
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = level;
        auto& owner = *PlayerDataController::Instance;
        auto& p = owner.playerData;
        if (mode == GAME_MODES::LEVEL) p.currentSelectLevel = level;
        if (mode == GAME_MODES::MOUNTAIN_LEVELS) p.currentSelectMountainLevel = level;
        if (mode != GAME_MODES::FREE && AnalyticsScript::instance)
            AnalyticsScript::instance->AddEvent(mode == GAME_MODES::MOUNTAIN_LEVELS ? "level_start_m" : "level_start",
                                                {{"level_index", std::to_string(level)}});
        if (!lockedTruck_) p.CurrentSelectedVehicle = truck_;
        p.CurrentEnvironment = EnvironmentNumberFor(mode);
        // The on-screen steering the settings chose, as the menu applies it when it opens.
        ApplySteeringChoice(p.SelectedControl);
        owner.Save();
        const std::string scene = *DrivingSceneForMode(mode, level);
        Say(fmt::format("load         {} level {} truck {}", scene, level, truck_));
        SceneManager::LoadSceneAsync(scene);
        AwaitScene(scene);
        Press();
    }

    void AwaitScene(const std::string& name) {
        const int before = loop_.sceneLoads();
        for (int i = 0; i < 2000; ++i) {
            Step();
            if (SceneManager::GetActiveScene().name == name && loop_.sceneLoads() != before) return;
        }
        throw std::runtime_error("the scene " + name + " did not load");
    }

    void AwaitNewScene() {
        const int before = loop_.sceneLoads();
        for (int i = 0; i < 2000 && loop_.sceneLoads() == before; ++i) Step();
        if (loop_.sceneLoads() == before) throw std::runtime_error("the scene did not reload");
    }

    // Presses start on the mission panel once the scene has run its first frame.
    void Press() {
        Step();
        auto* ready = GameObject::FindObjectOfType<ReadyToGO>();
        if (!ready) throw std::runtime_error("the driving scene has no start panel");
        replay::InputLog::Start();
        ready->StartGame();
    }

    void Step() {
        // A locked truck tried with --unlocked is the selection only for the first frame of a
        // new scene, where the spawn reads it, so no save of the run records it as selected.
        auto& p = PlayerDataController::Instance->playerData;
        const int selected = p.CurrentSelectedVehicle;
        const bool lend = lockedTruck_ && loop_.sceneJustLoaded();
        if (lend) p.CurrentSelectedVehicle = truck_;
        const bool revived = loop_.Step();
        if (lend) p.CurrentSelectedVehicle = selected;
        if (revived) reviveAccepted_ = true;
    }

    // The game-over screen's double-reward button, then the frames its video plays.
    void DoubleReward(GameOverMenuManager& screen) {
        Say("double       the game-over screen's video for double coins");
        screen.DoubleRewards();
        // Headless, 60 frames are 1.2 s of game time; Run reads the gold again after them.
        for (int i = 0; i < 60; ++i) Step();
    }

    // The truck the driving scene spawned.
    int SpawnedTruck() const {
        // selectedCarIndex counts from 0 and truck numbers from 1. Without a spawner the requested
        // number is reported.
        auto* spawner = TruckSpawnManager::instance.get();
        return spawner ? spawner->selectedCarIndex + 1 : truck_;
    }

    RunSummary Drive(GAME_MODES mode, int level) {
        report::PlayerDriver driver(opt_.skill.empty() ? std::nullopt : report::SkillNamed(opt_.skill), opt_.seed);
        Autopilot& pilot = driver.pilot();
        pilot.SetCrash(opt_.crash);
        // The watcher reads the pilot's index: both would walk the same objects at the same moments.
        auto watcher = std::make_unique<RunWatcher>([this](const std::string& l) { Say(l); }, &pilot.index());
        // The autopilot drives headless, or in the window when one is asked for (paced to real
        // time by the window, its steps as headless).
        const bool shown = opt_.autopilot && FrontChoiceNamed(opt_.front) == FrontChoice::Window;
        if ((!headless_ || shown) && !front_) {
            front_ = MakeFrontEnd({FrontChoiceNamed(opt_.front), opt_.json, opt_.windowScript});
            loop_.SetFront(front_.get());
            replay::ShowGhost(*front_, opt_.ghostFile, rt_.dataDir());
        }
        // Unscaled: the pause menu slows game time to a crawl, and the limit must still end a paused run.
        const double start = Time::unscaledTime();
        for (;;) {
            if (!loop_.Poll()) {
                if (front_->inputEnded()) Say("end of input: the run stops");
                break;  // the player quit
            }
            if (keys_)
                keys_->Drive(static_cast<float>(FrameLoop::kHeadlessFrame));
            else if (opt_.autopilot)
                driver.Drive(static_cast<float>(FrameLoop::kHeadlessFrame));
            const int loads = loop_.sceneLoads();
            Step();
            // A revived run goes on to be won.
            if (std::exchange(reviveAccepted_, false)) pilot.SetCrash(false);
            loop_.Draw();
            if (loop_.sceneLoads() != loads) {
                // The pause menu's retry reloaded the level, or its exit left for the menu.
                if (SceneManager::GetActiveScene().name == MConstants::MenuScene) {
                    Say("left the run for the menu");
                    break;
                }
                Say("retry        from the pause menu");
                watcher = std::make_unique<RunWatcher>([this](const std::string& l) { Say(l); });
                Press();
                continue;
            }
            if (watcher->Observe()) {
                // Let the screen's first second pass (its ad gate, the freeze).
                for (int i = 0; i < 60; ++i) Step();
                break;
            }
            if (Time::unscaledTime() - start > opt_.maxGameSeconds) {
                Say(fmt::format("gave up after {:g} s of play", opt_.maxGameSeconds));
                break;
            }
        }
        return watcher->Summary(ModeName(mode), level, SpawnedTruck());
    }

    // A failed save (full disk, read-only folder, a folder held by another process) ends the
    // command with the reason: the file keeps what it had.
    static void CheckSaved() {
        if (std::string problem = SaveProblem(true); !problem.empty()) throw std::runtime_error(problem);
    }

    int Finish(int code) {
        if (recorder_) recorder_->Stop();
        // The summary shows what was saved: it is on disk (or known to have failed) first.
        std::string problem = SaveProblem(true);
        if (keeper_) {
            if (const std::string ghost = keeper_->GhostProblem(); !ghost.empty())
                fmt::print(stderr, "kravenholt play: {}\n", ghost);
            if (problem.empty()) problem = keeper_->RecordProblem();
        }
        loop_.SetFront(nullptr);
        front_.reset();  // the view gives the terminal back (and its lines) before the summary
        const RunSummary& last = runs_.back();
        if (opt_.json) {
            auto j = last.ToJson();
            if (runs_.size() > 1) {
                j["runs"] = nlohmann::ordered_json::array();
                for (const auto& r : runs_) j["runs"].push_back(r.ToJson());
            }
            fmt::print("{}\n", j.dump());
        } else {
            for (const auto& r : runs_) {
                fmt::print("{}\n", r.Line());
                fmt::print("height:  {:.1f} to {:.1f} m, climbed {:.1f} m\n", r.lowest, r.highest, r.climbed);
            }
            fmt::print("profile: gold {} last unlocked level {} (mountain {}), selected {} (mountain {})\n", last.gold,
                       last.lastUnlockedLevel, last.lastUnlockedMountainLevel, last.selectedLevel,
                       last.selectedMountainLevel);
        }
        if (!problem.empty()) throw std::runtime_error(problem);
        return code;
    }

    PlayOptions opt_;
    bool headless_;  // the autopilot or a key script drives, one physics step a frame
    LogRoute log_;
    Runtime rt_;
    std::unique_ptr<AdsRun> ads_;
    FrameLoop loop_{rt_.engine(), headless_};
    bool reviveAccepted_ = false;
    int truck_ = 1;
    bool lockedTruck_ = false;
    std::vector<RunSummary> runs_;
    std::unique_ptr<FrontEnd> front_;
    std::unique_ptr<replay::KeyScript> keys_;
    std::unique_ptr<replay::Keeper> keeper_;
    std::unique_ptr<replay::Recorder> recorder_;  // after the keeper, whose writers it feeds
};

}  // namespace

// Turns the session's exceptions into exit codes. BadArguments has to be caught before
// std::exception, its base, or it would return 1. The session lives inside the try, so its front
// end is gone before a message is printed.
int RunPlay(const CommonOptions& common, const PlayOptions& options) {
    try {
        Session session(common, options);
        return session.Run();
    } catch (const BadArguments& e) {
        fmt::print(stderr, "kravenholt play: {}\n", e.what());
        return 2;
    } catch (const content::DesignerDataError& e) {
        fmt::print(stderr, "kravenholt play: {}\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "kravenholt play: {}\n", e.what());
        return 1;
    }
}

}  // namespace kh::app
