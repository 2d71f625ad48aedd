/*
 * Plays a recorded run again and tells whether it went as the recording did. RunReplay decodes the
 * file, and ReplayRun sets up the engine over the recorded profile in a sandbox folder, brings it
 * to the state the run started from, then feeds in the recorded events and input frame by frame. A
 * new Recorder watches the replayed run meanwhile, and its keyframes and final digest are held
 * against those in the file. The first difference found, wherever it arises, is kept in parted_,
 * which stops the play and decides the report and the exit code.
 */
#include "replay/ReplaySession.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "AdsPrintout.h"
#include "FrontEnd.h"
#include "KeyboardDriver.h"
#include "LogRoute.h"
#include "RunWatcher.h"
#include "Runtime.h"
#include "Sandbox.h"
#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "content/DesignerData.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "level/ReadyToGO.h"
#include "level/TruckSpawnManager.h"
#include "platform/FileIO.h"
#include "platform/Random.h"
#include "platform/Ui.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "replay/InputLog.h"
#include "replay/Recorder.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

using namespace replay;

// Seconds per frame, 50 a second, for the frames before the recorded ones; each recorded frame
// brings its own length in ticks.
constexpr double kIdleFrame = 0.02;

// A setting the replay must have as its recording had it, put back when the replay ends; the
// variable, as it wins over every other source of the setting.
class SettingAsRecorded {
public:
    // The old value is copied into was_ before setenv, as the pointer from getenv may not outlive
    // that call. The name is kept as a bare pointer, so it must outlive this object; the string
    // literals passed here do.
    SettingAsRecorded(const char* variable, const std::string& value) : name_(variable) {
        if (const char* was = std::getenv(variable)) was_ = was;
        ::setenv(variable, value.c_str(), 1);
    }
    // An empty was_ means the variable was not set at all, which differs from set to nothing, so
    // it is unset again rather than given an empty value.
    ~SettingAsRecorded() {
        if (was_)
            ::setenv(name_, was_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back twice, the first time while the replay still runs.
    SettingAsRecorded(const SettingAsRecorded&) = delete;
    SettingAsRecorded& operator=(const SettingAsRecorded&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

// The active object at exactly this path, or null. The name is compared with the path's end first,
// so the whole path is built only for objects that could match. An object being destroyed is
// passed over, so one that replaces it at the same path is found instead.
GameObject* Widget(const std::string& path) {
    for (const auto& o : GameObject::All())
        if (o->activeInHierarchy() && !o->IsDestroying() && path.ends_with(o->name) && WidgetPath(*o) == path)
            return o.get();
    return nullptr;
}

// Every digit: two poses that part may differ in the last bits only.
std::string Where(const Pose& p) {
    return p.present ? fmt::format("({}, {}, {})", p.position[0], p.position[1], p.position[2]) : "nowhere";
}

class ReplayRun {
public:
    // Throws ReplayError when the file decodes but asks for something this game cannot give. The
    // initialisers read r_, not r, which has been moved from by then. The profile is written into
    // the sandbox while rt_'s arguments are evaluated, so the save file is there before the
    // Runtime is built.
    ReplayRun(const CommonOptions& common, const ReplayOptions& opt, Replay r)
        : opt_(opt),
          r_(std::move(r)),
          deviceOs_("KRAVENHOLT_DEVICE_OS", r_.deviceOs),
          deviceMemory_("KRAVENHOLT_DEVICE_MEMORY_MB", std::to_string(r_.deviceMemoryMb)),
          log_(opt.log),
          sandbox_(""),
          rt_(WithProfile(sandbox_.path(), r_.profile), nullptr) {
        (void)common;  // a replay never touches the player's data folder
        content::RegisterScenes();
        const auto mode = static_cast<GAME_MODES>(r_.mode);
        const auto scene = DrivingSceneForMode(mode, r_.level);
        const bool known = r_.scene == MConstants::OffCityEnv || r_.scene == MConstants::MountainEnv ||
                           r_.scene == MConstants::MountainEnv6;
        if (!known || !content::SceneHasLevel(r_.scene, r_.level) || !scene)
            throw ReplayError(
                fmt::format("it names a scene and level this game has not (\"{}\", level {})", r_.scene, r_.level));
        content::PrepareScene(MConstants::MenuScene);  // a run may leave for the menu
        Engine& e = rt_.engine();
        e.Build([] {
            GameObject::Create("Analytics").AddComponent<AnalyticsScript>();
            GameObject::Create("TaldoAnalysisManager").AddComponent<TaldoAnalysisManager>();
        });
        AdOptions ads;
        ads.behaviour = r_.adBehaviour;
        ads.net = r_.adNet;
        ads.revive = r_.adRevive;
        ads.answerRevive = r_.answerRevive;
        // The invalid_argument is turned into a ReplayError so that RunReplay reports a replay
        // that cannot be played (exit code 2) and not a failure of the run (1).
        try {
            ads_ = std::make_unique<AdsRun>(e, ads, r_.seed, [this](const std::string& l) { Say(l); });
        } catch (const std::invalid_argument& bad) {
            throw ReplayError(fmt::format("its ad settings are not this game's: {}", bad.what()));
        }
        content::CreateRecordOwners();
        auto* owner = PlayerDataController::Instance.get();
        if (!owner) throw std::runtime_error("the replay's profile could not be loaded");
        // Trucks count from 1, so the highest one allowed equals the list's size: with 5 cars in
        // the profile truck 5 passes and truck 6 is refused.
        if (r_.truck > static_cast<int>(owner->playerData.CarsList.size()))
            throw ReplayError(fmt::format("it drives truck {}, which its profile has not", r_.truck));
        // Seeds the frames before the run; StartWhereRecorded later sets the generator to the
        // exact seed and draw count the recording began with.
        Random::InitState(r_.seed);
        recorder_ =
            std::make_unique<Recorder>(SessionSetup{r_.seed, r_.adBehaviour, r_.adNet, r_.adRevive, r_.answerRevive});
        recorder_->BeginByHand();
        // Both callbacks hold this, so the object must stay where it is; its members that cannot
        // be copied see to that.
        recorder_->keyframe = [this](const Keyframe& k) { Compare(k); };
        recorder_->finished = [this](const Replay& done) { ended_ = done.digest; };
    }

    int Run() {
        // Another version is a warning only: the run is still played, and the comparison decides.
        if (r_.gameVersion != KH_VERSION)
            fmt::print(stderr,
                       "kravenholt play: {} was recorded by kravenholt {}, this is {}: a run of another version may "
                       "part from it\n",
                       opt_.file, r_.gameVersion, KH_VERSION);
        StartWhereRecorded();
        if (!opt_.front.empty()) front_ = MakeFrontEnd({FrontChoiceNamed(opt_.front), opt_.json, opt_.windowScript});
        Play();
        // The recorded frames may run out while the new recording is still open, so it is stopped
        // here. A run that has parted already has its answer and needs no end to compare.
        if (!parted_ && recorder_->recording()) recorder_->Stop();
        if (!parted_ && ended_) CompareEnd();
        const std::string problem = SaveProblem(true);  // the sandbox's saves, before it goes
        front_.reset();
        if (!problem.empty()) fmt::print(stderr, "kravenholt play: in the replay's own folder: {}\n", problem);
        return Report();
    }

private:
    // Returns the folder again so that the call can stand as the Runtime's argument.
    static std::string WithProfile(const std::string& dir, const std::vector<std::uint8_t>& profile) {
        AppendToFile(dir + "/GameState.Gd", {reinterpret_cast<const char*>(profile.data()), profile.size()});
        return dir;
    }

    // With JSON output and no front end the line is dropped, so that log lines do not mix with the
    // JSON on stdout.
    void Say(const std::string& line) {
        if (front_)
            front_->Log(line);
        else if (!opt_.json)
            fmt::print("{}\n", line);
    }

    // A step outside the recording, for the frames before the run. PlayFrame steps the engine
    // itself, as the recorder's calls must enclose the step.
    void Step(double dt) {
        rt_.engine().Step(dt);
        ads_->Observe();
    }

    // The frames before the run as many as the recording had (the ads count frames), then the
    // driving scene, then every value of the run's start as the recording found it.
    void StartWhereRecorded() {
        Engine& e = rt_.engine();
        Say(fmt::format("replay       {} level {} truck {}, {} steps", r_.scene, r_.level, r_.truck, r_.frameCount));
        // Counts from 1 because the step that loads the scene below is the last of these frames:
        // with preFrames at 100, 99 idle steps and the loading one make 100.
        for (std::uint64_t i = 1; i < r_.preFrames; ++i) Step(kIdleFrame);
        // Set before the load so that the scene starts up with the recorded values, and again
        // after it to undo whatever that step changed.
        content::RestoreRunStatics(r_.statics);
        SceneManager::LoadScene(r_.scene);
        Step(kIdleFrame);
        if (e.activeScene().name != r_.scene) throw std::runtime_error("the scene " + r_.scene + " did not load");
        content::RestoreRunStatics(r_.statics);
        // The random state and the clock come after the last step before the run, since a further
        // step could draw numbers and would move the clock on. The recorder begins only when all
        // of this is in place.
        e.random().Restore(r_.randomSeed, r_.randomDraws);
        e.RestoreFrameClock(r_.clock);
        recorder_->Begin();
        watcher_ = std::make_unique<RunWatcher>([this](const std::string& l) { Say("  " + l); });
        scene_ = e.activeScene().buildIndex;
    }

    void Play() {
        FrameReader reader(r_.frames);
        FrameInput in;
        std::uint32_t run = 0;
        std::vector<Event> events;
        const auto start = std::chrono::steady_clock::now();
        double recorded = 0;  // seconds of the frames played
        // Each pass takes one run of frames with the same input. Compare may set parted_ from
        // within a step, so both loops test it.
        while (!parted_ && reader.Next(in, run, events)) {
            for (std::uint32_t k = 0; k < run && !parted_; ++k) {
                // The front end is polled here only while the game time played is level with or
                // ahead of the wall clock. When the replay lags, say 2.0 s played after 2.3 s,
                // this is skipped and it goes straight on to the next step.
                if (front_ &&
                    recorded >= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()) {
                    InputLock lock;  // the front end shows; only the recording drives
                    if (!front_->Poll()) {
                        Part(fmt::format("the replay was closed at step {}, before its end", frame_));
                        return;
                    }
                    front_->Frame();
                }
                // The packed form holds events ahead of a run's first frame only, so they are
                // applied once and not for each repeat. An event that cannot be done again parts
                // the run, and its frame is then not played.
                if (k == 0)
                    for (const Event& ev : events) Apply(ev);
                if (parted_) return;
                PlayFrame(in);
                recorded += in.ticks / 1000.0;
                // Ending on the last recorded step is right: with 500 frames, a recording that
                // closes after step 500 passes, and one that closes after step 480 has parted.
                if (!recorder_->recording() && frame_ < r_.frameCount) {
                    Part(fmt::format("the run ended at step {}, the recording at step {}", frame_, r_.frameCount));
                    return;
                }
            }
        }
    }

    // Plays one recorded frame: buttons first, then the engine's step between the recorder's two
    // calls, with the ads observed before AfterStep.
    void PlayFrame(const FrameInput& in) {
        auto* b = MobileDrivingButtons::instance.get();
        if (in.buttons && b) {
            b->gas = in.gas;
            b->brake = in.brake;
            b->steer = in.steer;
            b->handbrake = in.handbrake;
        }
        // The truck the recording spawned, for the scene's first frame (the session may have
        // lent a locked one for it only).
        auto* owner = PlayerDataController::Instance.get();
        // Null after the first frame, so the selection is changed for that one step and then put
        // back to what the profile held.
        PlayerDataSerializeable* lent = frame_ == 0 && owner ? &owner->playerData : nullptr;
        const int selected = lent ? lent->CurrentSelectedVehicle : 0;
        if (lent) lent->CurrentSelectedVehicle = r_.truck;
        const double dt = in.ticks / 1000.0;
        recorder_->BeforeStep(dt);
        rt_.engine().Step(dt);
        if (lent) lent->CurrentSelectedVehicle = selected;
        ads_->Observe();
        recorder_->AfterStep();
        // Checked once, after the first frame, when the truck has spawned. Different stats only
        // warn, since the keyframes will show whether the run really differs.
        if (frame_ == 0 && recorder_->truckStats() != r_.truckStats)
            fmt::print(stderr,
                       "kravenholt play: {} drove truck {} with {}; this game's truck {} has {}: the run may part from "
                       "it\n",
                       opt_.file, r_.truck, r_.truckStats.Text(), r_.truck, recorder_->truckStats().Text());
        ++frame_;
        const Scene& s = SceneManager::GetActiveScene();
        // A new scene gets a new watcher, so the report's summary is about the last scene entered.
        // Once Observe returns true it is not called again for that scene.
        if (s.buildIndex != scene_) {
            scene_ = s.buildIndex;
            watched_ = false;
            watcher_ = std::make_unique<RunWatcher>([this](const std::string& l) { Say("  " + l); });
        } else if (!watched_) {
            watched_ = watcher_->Observe();
        }
        if (front_) front_->Frame();
    }

    // What the player did, done again; a widget or key that is not there (or does nothing) means
    // the run has parted already.
    void Apply(const Event& ev) {
        switch (ev.kind) {
            case Event::Kind::Key:
                if (!KeyboardDriver::Action(ev.key))
                    Part(fmt::format("the key {} pressed before step {} did nothing", ev.key, frame_));
                break;
            case Event::Kind::Tap: {
                GameObject* o = Widget(ev.path);
                Button* b = o ? o->GetComponent<Button>() : nullptr;
                // Press tells whether the tap took effect, so the tap is logged only after it
                // succeeds; the slider, start and reset below are logged before they act.
                if (!b || !b->Press())
                    Part(fmt::format("the widget {} tapped before step {} is not on screen", ev.path, frame_));
                else
                    InputLog::Tap(*o);
                break;
            }
            case Event::Kind::Slide: {
                GameObject* o = Widget(ev.path);
                Slider* s = o ? o->GetComponent<Slider>() : nullptr;
                if (!s)
                    Part(fmt::format("the slider {} moved before step {} is not on screen", ev.path, frame_));
                else {
                    InputLog::Slide(*o, ev.value);
                    s->SetValue(ev.value);
                }
                break;
            }
            case Event::Kind::Start: {
                auto* ready = GameObject::FindObjectOfType<ReadyToGO>();
                if (!ready)
                    Part(fmt::format("the start pressed before step {} finds no start panel", frame_));
                else {
                    InputLog::Start();
                    ready->StartGame();
                }
                break;
            }
            case Event::Kind::Reset:
                if (auto* spawner = TruckSpawnManager::instance.get()) {
                    InputLog::Reset();
                    spawner->ResetCar();
                } else {
                    Part(fmt::format("the reset pressed before step {} finds no truck", frame_));
                }
                break;
        }
    }

    // Called by the recorder for each new keyframe. Keyframes are matched by their order, the
    // third with the third, and one more than the file holds means the run outlasted the
    // recording. The truck is compared before the cargo, so a cargo message also says that the
    // truck still agreed.
    void Compare(const Keyframe& k) {
        if (parted_) return;
        const std::size_t i = keyframes_++;
        if (i >= r_.keyframes.size()) {
            Part(fmt::format("the run goes on past the recording's end, at step {}", k.frame));
            return;
        }
        const Keyframe& want = r_.keyframes[i];
        // The last keyframe that agreed, which bounds where the difference began: if the one at
        // step 150 differs and the one at step 100 did not, it arose between those two.
        const std::string before = i == 0 ? "at its start" : fmt::format("at step {}", r_.keyframes[i - 1].frame);
        if (!SameBits(k.truck, want.truck))
            Part(
                fmt::format("the truck's pose parted from the recording at step {} ({:.0f} s in; it was as recorded "
                            "{}): recorded at {}, now at {}",
                            want.frame, want.seconds, before, Where(want.truck), Where(k.truck)));
        else if (k.cargo != want.cargo)
            Part(
                fmt::format("the cargo parted from the recording at step {} ({:.0f} s in; it was as recorded {}), the "
                            "truck still as recorded",
                            want.frame, want.seconds, before));
    }

    void CompareEnd() {
        const Digest& want = r_.digest;
        const Digest& got = *ended_;
        // Compares the encoded bytes rather than using ==, which would take 0.0 and -0.0 as equal
        // and a NaN as different from itself. The tests below only choose the message, from the
        // most telling difference down.
        if (EncodeDigest(got) == EncodeDigest(want)) return;
        std::string what;
        if (got.frames != want.frames)
            what = fmt::format("the run ended at step {}, the recording at step {}", got.frames, want.frames);
        else if (got.summary != want.summary)
            what = "the run ended in another state: " + got.summary + " (recorded: " + want.summary + ")";
        else if (!SameBits(got.truck, want.truck))
            what = fmt::format("the truck ended at {}, recorded at {}", Where(got.truck), Where(want.truck));
        else
            what = "the cargo ended otherwise than recorded";
        Part(fmt::format("{} (every second up to step {} was as recorded)", what,
                         r_.keyframes.empty() ? 0 : r_.keyframes.back().frame));
    }

    // Keeps the first reason only, as later differences tend to follow from it.
    void Part(std::string why) {
        if (!parted_) parted_ = std::move(why);
    }

    // Returns 0 when the run matched and 1 when it parted. The watcher exists by now because
    // StartWhereRecorded made it.
    int Report() {
        const RunSummary s = watcher_->Summary(ModeOf(), r_.level, r_.truck);
        if (opt_.json) {
            nlohmann::ordered_json j = s.ToJson();
            j["replay"] = parted_ ? nlohmann::ordered_json{{"equal", false}, {"parted", *parted_}}
                                  : nlohmann::ordered_json{{"equal", true}, {"steps", r_.frameCount}};
            fmt::print("{}\n", j.dump());
        } else if (parted_) {
            fmt::print("replay: {}\n", *parted_);
        } else {
            fmt::print(
                "replay: ended as recorded, {} steps, the truck and cargo as recorded every second and at the "
                "end\n{}\n",
                r_.frameCount, s.Line());
        }
        return parted_ ? 1 : 0;
    }

    // Each mode other than the two named counts as free.
    const char* ModeOf() const {
        return r_.mode == static_cast<int>(GAME_MODES::LEVEL)             ? "level"
               : r_.mode == static_cast<int>(GAME_MODES::MOUNTAIN_LEVELS) ? "mountain"
                                                                          : "free";
    }

    // The order of these members matters. r_ comes before the settings that read it, and the
    // sandbox before the Runtime that uses its folder. Destruction runs the other way: front end,
    // watcher, recorder and ads go before the engine, the engine before its folder, and the
    // environment is put back after them.
    ReplayOptions opt_;
    Replay r_;
    SettingAsRecorded deviceOs_, deviceMemory_;
    LogRoute log_;
    Sandbox sandbox_;
    Runtime rt_;
    std::unique_ptr<AdsRun> ads_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<RunWatcher> watcher_;
    std::unique_ptr<FrontEnd> front_;
    std::optional<Digest> ended_;
    std::optional<std::string> parted_;
    // Steps played so far, and so also the index of the next frame, which the messages about
    // events give.
    std::uint32_t frame_ = 0;
    std::size_t keyframes_ = 0;
    int scene_ = -1;
    bool watched_ = false;
};

}  // namespace

// Returns 2 when the file cannot be read or replayed, 1 when the run parted or failed in another
// way, and 0 when it matched. An exception from the run destroys the ReplayRun or its finished
// members first, so the environment is restored before the message is printed.
int RunReplay(const CommonOptions& common, const ReplayOptions& options) {
    Replay r;
    try {
        r = DecodeReplay(ReadFileCapped(options.file, kMaxFileBytes));
    } catch (const FileTooLargeError&) {
        fmt::print(stderr, "kravenholt play: {} is no replay: it is larger than {} bytes\n", options.file,
                   kMaxFileBytes);
        return 2;
    } catch (const FileError& e) {
        fmt::print(stderr, "kravenholt play: cannot read the replay: {}\n", e.what());
        return 2;
    } catch (const ReplayError& e) {
        fmt::print(stderr, "kravenholt play: {} cannot be replayed: {}\n", options.file, e.what());
        return 2;
    }
    try {
        ReplayRun run(common, options, std::move(r));
        return run.Run();
    } catch (const ReplayError& e) {
        fmt::print(stderr, "kravenholt play: {} cannot be replayed: {}\n", options.file, e.what());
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
