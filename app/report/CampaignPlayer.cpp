/*
 * Plays one campaign in the game itself, frame by frame, tapping through the menus as a player
 * would. PlayCampaign locks the folder, runs a Player to the end and marks the journal done. The
 * Player loops: NextPlan picks a move, Play goes through the menus to the driving scene, Drive
 * steers until the run is over, and LeaveRun decides what follows, writes the record and leaves
 * the scene. The run list and the profile are the shared state, and a record is written after the
 * profile's save has been checked.
 */
#include "report/CampaignPlayer.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

#include "AdsPrintout.h"
#include "LogRoute.h"
#include "RunWatcher.h"
#include "Runtime.h"
#include "ScreenView.h"
#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "level/CoinCollector.h"
#include "level/HudMenuManager.h"
#include "level/Level.h"
#include "level/LevelsManager.h"
#include "level/TruckSpawnManager.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "promo/PromoDataController.h"
#include "report/Journal.h"
#include "report/Menus.h"
#include "report/PlayerDriver.h"
#include "results/PauseMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app::report {

namespace {

constexpr double kFrame = 0.02;         // one physics step per frame, as `play` runs
constexpr double kMaxRunSeconds = 900;  // `play`'s default limit
constexpr double kFreeDriveSeconds = 300;

GAME_MODES ModeOf(const std::string& m) {
    return m == "level" ? GAME_MODES::LEVEL : m == "mountain" ? GAME_MODES::MOUNTAIN_LEVELS : GAME_MODES::FREE;
}

class Player : public Menus {
public:
    // Takes in the runs kept by an earlier start before anything is played, so NextPlan sees them
    // as if this process had played them.
    explicit Player(const CampaignOptions& o)
        : opt_(o),
          skill_(*SkillNamed(o.id.skill)),
          journal_(o.folder),
          log_(false),
          lines_(journal_.Resume()),
          rt_(journal_.dataDir()) {
        for (const auto& l : lines_) runs_.push_back(RunRecord::FromJson(l));
        StartUp();
    }

    void Run() {
        for (;;) {
            const Plan plan = NextPlan(opt_.id, skill_, runs_, ProgressNow(), abandoned_);
            switch (plan.kind) {
                case Plan::Kind::Done: return;
                case Plan::Kind::VideoUnlock:
                    // An unlock makes no run of its own, so it waits in pending_ for the next
                    // run's purchases. A refusal marks the mode, or NextPlan would ask for the
                    // same video forever.
                    if (UnlockByVideo(ModeOf(plan.mode), plan.level))
                        pending_.push_back({"level video", 0, plan.level, 0, 0});
                    else
                        abandoned_.insert(plan.mode);
                    continue;
                case Plan::Kind::Play:
                case Plan::Kind::FreeDrive: Play(plan); continue;
            }
        }
    }

private:
    // As the app starts on a phone: the app-run objects, then the menu scene.
    void StartUp() {
        rt_.engine().app().qualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        content::RegisterScenes();
        content::PrepareAllScenes();
        // Each driving scene draws the game's random numbers from its run's seed from its first
        // object on, as a `play` process seeded so does: a run is the same whatever came before.
        for (const std::string& name : {MConstants::OffCityEnv, MConstants::MountainEnv, MConstants::MountainEnv6}) {
            // A copy of the builder, taken before the wrapper is registered under the same name,
            // so that the wrapper calls the original and not itself.
            const SceneRegistry::Builder build = *SceneRegistry::Find(name);
            SceneRegistry::Register(name, [this, build] {
                Random::InitState(sceneSeed_);
                build();
            });
        }
        // Seeds what is built before the first driving scene; those scenes then reseed themselves.
        Random::InitState(opt_.id.seed);
        rt_.engine().Build([] {
            auto& analytics = GameObject::Create("Analytics");
            analytics.AddComponent<AnalyticsScript>();
            GameObject::DontDestroyOnLoad(analytics);
            GameObject::Create("TaldoAnalysisManager").AddComponent<TaldoAnalysisManager>();
        });
        AdOptions ads;
        ads.revive = skill_.watchesVideos ? "accept" : "decline";
        ads_ = std::make_unique<AdsRun>(rt_.engine(), ads, opt_.id.seed, [](const std::string&) {});
        if (!PromoDataController::Instance) GameObject::Instantiate(content::PromoOwnerPrefab());
        SceneManager::LoadScene(MConstants::MenuScene);
        // The profile may take some frames to appear, and the code after this reads it through
        // Instance.
        for (int i = 0; i < 10 && !PlayerDataController::Instance; ++i) Step();
        if (!PlayerDataController::Instance) throw std::runtime_error("the menu scene made no profile");
        CheckSaved();
    }

    // The ads are observed after each frame; stepping the engine directly would leave them out.
    void Step() override {
        rt_.engine().Step(kFrame);
        ads_->Observe();
    }

    // Stops the campaign with an exception, so that the journal doesn't tell of progress the saved
    // profile lacks.
    static void CheckSaved() {
        if (std::string problem = SaveProblem(true); !problem.empty()) throw std::runtime_error(problem);
    }

    static PlayerDataSerializeable& Profile() { return PlayerDataController::Instance->playerData; }

    static Progress ProgressNow() {
        const auto& p = Profile();
        Progress g;
        g.lastUnlocked[0] = p.LastUnlockedLevel;
        g.lastUnlocked[1] = p.LastUnlockedMountainLevel;
        g.selected[0] = p.currentSelectLevel;
        g.selected[1] = p.currentSelectMountainLevel;
        // Opens once level 5 of either campaign is unlocked.
        g.freeDriveOpen = p.LastUnlockedLevel > 4 || p.LastUnlockedMountainLevel > 4;
        return g;
    }

    bool InMenus() const { return SceneManager::GetActiveScene().name == MConstants::MenuScene; }

    // From the menus to the garage, shopping on the way when the plan says so, and on into the
    // driving scene; or, after the game-over screen's retry, only into the reloaded scene.
    void Play(const Plan& plan) {
        // Set before any tap that can load the scene, as the wrapped builder in StartUp reads it
        // during the load.
        sceneSeed_ = plan.seed;
        const GAME_MODES mode = ModeOf(plan.mode);
        // A retry from the game-over screen is already on its way to the driving scene. A retry
        // after a run out of time starts from the menus, since that run was left by the pause
        // menu, and goes through the garage without shopping.
        if (InMenus()) {
            ToLevelList(mode);
            if (mode != GAME_MODES::FREE) Tap(fmt::format("Level{}", plan.level));
            AwaitMenu("VEHICLE_MENU");
            if (plan.shop) Shop(skill_.watchesVideos, pending_);
            Tap("PlayButton");
        }
        AwaitDrivingScene();
        RunRecord run = Drive(plan);
        LeaveRun(run);
    }

    void AwaitDrivingScene() {
        // The wait ends when the index differs from this one, so the call has to come while the
        // old scene is still active. The limit of 5000 frames of 0.02 s is 100 s of game time.
        const int before = rt_.engine().activeScene().buildIndex;
        for (int i = 0; i < 5000; ++i) {
            Step();
            if (rt_.engine().activeScene().buildIndex != before && !InMenus()) {
                // As `play` presses start: after the new scene's first frame.
                Step();
                return;
            }
        }
        throw std::runtime_error("the driving scene did not load");
    }

    RunRecord Drive(const Plan& plan) {
        Tap("MissionInfo");
        // The watcher gets a pointer into the driver's pilot, so the driver is made first and
        // destroyed last.
        PlayerDriver driver(skill_, plan.seed);
        RunWatcher watcher([](const std::string&) {}, &driver.pilot().index());
        const bool free = plan.kind == Plan::Kind::FreeDrive;
        const double limit = free ? kFreeDriveSeconds : kMaxRunSeconds;
        const double start = Time::unscaledTime();
        bool ended = false;
        for (;;) {
            // The controls are set first, then the frame runs with them, then the watcher looks at
            // the outcome.
            driver.Drive(static_cast<float>(kFrame));
            Step();
            if (watcher.Observe()) {
                ended = true;
                for (int i = 0; i < 60; ++i) Step();  // the game-over screen opens, pays and saves
                break;
            }
            if (free && !CoinsLeft(driver)) break;
            if (Time::unscaledTime() - start > limit) break;
        }
        const RunSummary s = watcher.Summary(plan.mode, plan.level, SpawnedTruck());
        RunRecord r;
        r.skill = opt_.id.skill;
        r.campaign = opt_.id.campaign;
        r.run = static_cast<int>(runs_.size()) + 1;
        r.mode = plan.mode;
        r.level = plan.level;
        r.attempt = plan.attempt;
        r.seed = plan.seed;
        r.truck = s.truck;
        // A run stopped by the time limit or for lack of coins is neither won nor lost. A level's
        // "unfinished" is still handled like a loss by ThenAfter.
        r.result = !ended ? (free ? "left" : "unfinished") : s.won ? "won" : "lost";
        r.ending = s.ending;
        r.reason = s.reason;
        r.seconds = s.gameSeconds;
        if (!free && LevelsManager::instance) {
            const Level& level = LevelsManager::instance->CurrentLevel();
            r.clock = level.time;
            r.timed = level.isTimedMission;
            r.survival = level.isSurvivalMission;
        }
        r.resets = s.resets;
        r.piecesLoaded = s.piecesLoaded;
        r.piecesLost = s.piecesLoaded - s.piecesAboard;
        r.coins = s.coins;
        if (ended) {
            r.reward = s.reward;
            r.cashAdded = s.cash;
            r.experienceAdded = s.experience;
        }
        // Hands over what was bought or unlocked since the last run. The clear is needed because a
        // moved-from vector has no promised content.
        r.purchases = std::move(pending_);
        pending_.clear();
        return r;
    }

    // A coin counts while its object exists and is active in the scene.
    static bool CoinsLeft(PlayerDriver& driver) {
        for (const auto& c : driver.pilot().index().coins())
            if (c && c->gameObject().activeInHierarchy()) return true;
        return false;
    }

    static int SpawnedTruck() {
        auto* spawner = TruckSpawnManager::instance.get();
        // The spawner counts from 0 and the records from 1: index 2 is truck 3.
        return spawner ? spawner->selectedCarIndex + 1 : Profile().CurrentSelectedVehicle;
    }

    // The game-over screen's videos and buttons, as the skill uses them; the run's line is
    // kept once what they changed is saved.
    void LeaveRun(RunRecord& run) {
        const bool gameOver = ReadScreen().layer == "game over";
        // The rate prompt of a new level lies over the screen's buttons: the player declines it
        // for good, as most do.
        if (gameOver && ReadScreen().Find("NeverButton")) Tap("NeverButton");
        // Done before the record is filled, so that its balances are read after the doubling; 60
        // frames give it 1.2 s of game time.
        if (gameOver && run.result == "won" && skill_.watchesVideos && ReadScreen().Find("DoubleRewardButton")) {
            Tap("DoubleRewardButton");
            for (int i = 0; i < 60; ++i) Step();
            run.doubled = true;
        }
        // ThenAfter counts attempts and reads the last run, so this run has to be in the list
        // first. From here on the list holds a separate copy, and later changes go to
        // runs_.back().
        runs_.push_back(run);
        runs_.back().then = ThenAfter(opt_.id, skill_, runs_, gameOver && ReadScreen().Find("SkipButton"));
        const std::string then = runs_.back().then;
        if (then == "skip") {
            // The skip is carried out before the balances are read, so the record shows the
            // profile as the skip left it.
            Tap("SkipButton");
            Frames(5);
            Tap("SkipYesButton");
            runs_.back().skipped = true;
            AwaitMenu("ENVIORNMENT_SELECTION");
        }
        RunRecord& done = runs_.back();
        CheckSaved();
        const auto& p = Profile();
        done.gold = p.PlayerGold;
        done.cash = p.PlayerCash;
        done.experience = p.xpoints;
        done.lastUnlocked = done.mode == "mountain" ? p.LastUnlockedMountainLevel : p.LastUnlockedLevel;
        // From here a restart goes on after this run, because the record holds the word NextPlan
        // needs. What follows only leaves the scene.
        journal_.Append(done.ToJson());
        if (then == "skip") return;
        if (!gameOver) {
            LeaveByPause();
            return;
        }
        if (then == "retry") {
            // The tap reloads the scene, whose builder needs the next attempt's seed by then. Play
            // later sets the same value, as NextPlan gets the same input.
            sceneSeed_ = NextPlan(opt_.id, skill_, runs_, ProgressNow(), abandoned_).seed;
            Tap("RetryButton");
            return;
        }
        // A free drive that ended in a loss also has "next" as its word, so the result is checked
        // too; giving up and video unlocks leave by the exit.
        Tap(then == "next" && run.result == "won" ? "NextButton" : "ExitButton");
        AwaitMenus();
    }

    // A run with no game-over screen (free drive, a run out of time) is left through the pause
    // menu's exit.
    void LeaveByPause() {
        auto* spawner = TruckSpawnManager::instance.get();
        if (!spawner) throw std::runtime_error("the driving scene has no truck spawner");
        spawner->PauseGame();
        Frames(5);
        auto* pause = spawner->PauseMenu ? spawner->PauseMenu->GetComponent<PauseMenuManager>() : nullptr;
        if (!pause) throw std::runtime_error("the pause menu did not open");
        pause->Continue();
        AwaitMenus();
    }

    void AwaitMenus() {
        for (int i = 0; i < 5000 && !InMenus(); ++i) Step();
        if (!InMenus()) throw std::runtime_error("the menu scene did not come back");
        Settle();
    }

    // Members are built in this order: Resume runs before the Runtime gets the data folder. In
    // reverse, ads_ is destroyed before rt_, whose engine it was given.
    CampaignOptions opt_;
    Skill skill_;
    Journal journal_;
    LogRoute log_;
    std::vector<std::string> lines_;
    Runtime rt_;
    std::unique_ptr<AdsRun> ads_;
    std::vector<RunRecord> runs_;
    std::vector<Purchase> pending_;
    // Kept in memory only, so a restarted campaign tries a refused video once more.
    std::set<std::string> abandoned_;
    std::uint64_t sceneSeed_ = 0;
};

}  // namespace

int PlayCampaign(const CampaignOptions& options) {
    // A campaign ends with the report that started it (a kill of the report, or Ctrl-C), so
    // no orphan writes on while the report is started again.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        std::filesystem::create_directories(options.folder);
        const std::string lockPath = options.folder + "/campaign.lock";
        // The descriptor stays open because the lock ends with it, and O_CLOEXEC keeps it from
        // programs started from here. LOCK_NB makes a second process fail at once instead of
        // waiting.
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)
            throw std::runtime_error("another process is playing this campaign (" + lockPath + ")");
        // Held (and so left open) to the end of the process.
        Journal journal(options.folder);
        // A finished campaign reports success without starting the game.
        if (journal.Done()) return 0;
        {
            // The inner scope destroys the Player, and its Runtime with it, before the journal is
            // marked done.
            Player player(options);
            player.Run();
        }
        journal.MarkDone();
        return 0;
    } catch (const std::exception& e) {
        fmt::print(stderr, "kravenholt report: campaign {} of {}: {}\n", options.id.campaign, options.id.skill,
                   e.what());
        // The journal stays unmarked, so the next start resumes from the records written so far.
        return 1;
    }
}

}  // namespace kh::app::report
