/*
 * Turns the runs of a session into Replay values and reads the game state that goes into them.
 * Constructing a Recorder puts it in InputLog::recorder_, so the InputLog calls reach its Input,
 * which packs them while a recording is on. Begin snapshots the setup, clock, random state and
 * profile; BeforeStep then packs one frame of controls, and AfterStep watches for scene changes,
 * the start and the game-over screen and calls Keep or Finish. Input that arrives between two
 * BeforeStep calls belongs to the frame packed by the later one.
 */
#include "replay/Recorder.h"

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "SceneIndex.h"
#include "ads/InternetCheck.h"
#include "level/HudMenuManager.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "replay/InputLog.h"
#include "results/GameOverMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/ProfileFormat.h"

namespace kh::app::replay {

namespace {

// Entering one of these scenes begins a recording or carries one on; entering another scene
// finishes it.
bool IsDrivingScene(const std::string& name) {
    return name == MConstants::OffCityEnv || name == MConstants::MountainEnv || name == MConstants::MountainEnv6 ||
           name == MConstants::FreeModeEnv;
}

// Without a HUD, or with its menu object gone, this counts as not shown. A menu that is itself
// active under an inactive parent does not count either.
bool GameOverShown() {
    const auto* hud = HudMenuManager::instance.get();
    const GameObject* over = hud ? hud->gameOverMenu.get() : nullptr;
    return over && over->activeInHierarchy();
}

Pose PoseOf(const Transform& t) {
    Pose p;
    p.present = true;
    const Vector3 at = t.position();
    const Quaternion q = t.rotation();
    p.position = {at.x, at.y, at.z};
    p.rotation = {q.x, q.y, q.z, q.w};
    return p;
}

}  // namespace

Pose TruckPose() {
    auto* spawner = TruckSpawnManager::instance.get();
    GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr;
    return truck && !truck->IsDestroying() ? PoseOf(truck->transform()) : Pose{};
}

// A missing component leaves its fields at their defaults, so a truck without a Rigidbody still
// reports its motor and wheels.
TruckStats ReadTruckStats() {
    auto* spawner = TruckSpawnManager::instance.get();
    GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr;
    TruckStats s;
    if (!truck) return s;
    if (const auto* body = truck->GetComponent<Rigidbody>()) s.mass = body->mass;
    if (const auto* c = truck->GetComponent<VehicleController>()) {
        s.motorTorque = c->maxMotorTorque;
        s.brakeTorque = c->maxBrakeTorque;
        s.steerAngle = c->maxSteerAngle;
        s.topSpeedKmh = c->topSpeedKmh;
        s.reverseKmh = c->reverseTopSpeedKmh;
    }
    // One wheel, the first found among the children, speaks for all of them.
    if (const auto* wheel = truck->GetComponentInChildren<WheelCollider>()) {
        s.wheelRadius = wheel->radius;
        s.spring = wheel->suspensionSpring.spring;
        s.damper = wheel->suspensionSpring.damper;
    }
    return s;
}

// The pieces out in the scene: a load's pieces leave the truck's hierarchy when they start,
// and the loads of the other trucks and kinds stay inside theirs, inactive.
void ReadPieces(SceneIndex& index, std::vector<Piece>& out, bool inPlay) {
    out.clear();
    // The index is brought up to date before either of its lists is read.
    index.Refresh();
    for (const auto& ref : inPlay ? index.activeCargo() : index.cargo()) {
        const GameObject* o = ref.get();
        if (!o || o->IsDestroying() || o->transform().parent()) continue;
        Piece p;
        // The flag is read from the object itself even for the in-play list, since that list is
        // only as fresh as the last activation change.
        if (o->activeInHierarchy()) p.state |= kPieceActive;
        if (o->CompareTag("Goods")) p.state |= kPieceInPlay;
        if (const auto* body = o->GetComponent<Rigidbody>(); body && !body->isKinematic()) {
            const Vector3 v = body->velocity();
            // The test is for exactly zero, so a piece that creeps still counts as moving. A
            // kinematic body never gets the flag.
            if (v.x != 0 || v.y != 0 || v.z != 0) p.state |= kPieceMoving;
        }
        p.pose = PoseOf(o->transform());
        out.push_back(p);
    }
}

// FNV-1a over 32-bit words: every bit of every piece counts, a quarter of the byte-wise work.
std::uint64_t HashPieces(const std::vector<Piece>& pieces) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Each word is multiplied in before the next arrives, so the order of the pieces counts as
    // well as their values.
    auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (const Piece& p : pieces) {
        mix(p.state);
        for (float f : p.pose.position) mix(std::bit_cast<std::uint32_t>(f));
        for (float f : p.pose.rotation) mix(std::bit_cast<std::uint32_t>(f));
    }
    return h;
}

// Compares bit patterns and not values: 0.0 and -0.0 differ here, though == would call them equal,
// and a NaN matches itself.
bool SameBits(const Pose& a, const Pose& b) {
    if (a.present != b.present) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::bit_cast<std::uint32_t>(a.position[i]) != std::bit_cast<std::uint32_t>(b.position[i])) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::bit_cast<std::uint32_t>(a.rotation[i]) != std::bit_cast<std::uint32_t>(b.rotation[i])) return false;
    return true;
}

// ---- InputLog ------------------------------------------------------------------------------

std::string WidgetPath(const GameObject& widget) {
    // The walk goes from the widget up to its root, so the names are gathered leaf first and
    // joined in reverse: Play under Menu under Canvas gives "Canvas/Menu/Play". Only pointers to
    // the names are held.
    std::vector<const std::string*> names;
    for (const Transform* t = &widget.transform(); t; t = t->parent()) names.push_back(&t->gameObject().name);
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty()) path += '/';
        path += **name;
    }
    return path;
}

// Like the other InputLog calls, this does nothing while no Recorder exists.
void InputLog::Key(char key) {
    if (recorder_) recorder_->Input({Event::Kind::Key, key, {}, 0});
}
void InputLog::Tap(const GameObject& widget) {
    if (recorder_) recorder_->Input({Event::Kind::Tap, 0, WidgetPath(widget), 0});
}
void InputLog::Start() {
    if (recorder_) recorder_->Input({Event::Kind::Start, 0, {}, 0});
}
void InputLog::Reset() {
    if (recorder_) recorder_->Input({Event::Kind::Reset, 0, {}, 0});
}
void InputLog::Slide(const GameObject& slider, float value) {
    if (recorder_) recorder_->Input({Event::Kind::Slide, 0, WidgetPath(slider), value});
}

// ---- the recorder --------------------------------------------------------------------------

std::string EndState() {
    // The ordered JSON type keeps the keys in the order they are set here, so equal states dump to
    // equal text. Reordering the assignments changes the summary stored in every new replay.
    nlohmann::ordered_json j;
    j["isPlayerWin"] = MConstants::isPlayerWin;
    j["isGameOver"] = MConstants::isGameOver;
    j["isGoodDown"] = MConstants::isGoodDown;
    j["isTimeOver"] = MConstants::isTimeOver;
    j["isPassengerMissed"] = MConstants::isPassengerMissed;
    j["isPassengerPicked"] = MConstants::isPassengerPicked;
    const Timer* timer = Timer::Instance.get();
    j["clock"] = timer && timer->timerLabel ? timer->timerLabel->text : "";
    // Without a HUD, an outcome screen or a profile owner, the keys that come from it are left out
    // altogether.
    if (const auto* hud = HudMenuManager::instance.get()) {
        j["resetsLeft"] = hud->playerHealth;
        j["reason"] = hud->ReasonToFail ? hud->ReasonToFail->text : "";
        if (auto* screen = hud->gameOverMenu ? hud->gameOverMenu->GetComponent<GameOverMenuManager>() : nullptr) {
            const auto& o = screen->lastOutcome();
            j["reward"] = {o.reward, o.cashBonus, o.experienceBonus};
        }
    }
    if (const auto* owner = PlayerDataController::Instance.get()) {
        const auto& p = owner->playerData;
        j["profile"] = {p.PlayerGold, p.PlayerCash, p.Rank, p.xpoints, p.LastUnlockedLevel, p.LastUnlockedMountainLevel,
                        p.currentSelectLevel, p.currentSelectMountainLevel};
    }
    return j.dump();
}

// Both buffers are sized up front so that the frames of a usual run do not make them grow. The
// newest Recorder takes over the input log from an earlier one.
Recorder::Recorder(SessionSetup setup) : setup_(std::move(setup)), index_(std::make_unique<SceneIndex>()) {
    // A quarter of an hour of frames that all differ, and a keyframe a second for as long.
    packer_.Reserve(std::size_t{45000} * 16);
    replay_.keyframes.reserve(1024);
    InputLog::recorder_ = this;
}

Recorder::~Recorder() {
    // A later Recorder may have taken the log over, and its registration must outlive this one.
    if (InputLog::recorder_ == this) InputLog::recorder_ = nullptr;
}

void Recorder::Input(const Event& e) {
    // Input that comes outside a recording is dropped and not saved up for the next run.
    if (recording_) packer_.AddEvent(e);
}

void Recorder::Begin() {
    Engine& engine = Engine::Current();
    Replay& r = replay_;
    r.gameVersion = KH_VERSION;
    r.seed = setup_.seed;
    r.adBehaviour = setup_.adBehaviour;
    r.adNet = setup_.adNet;
    // A replay never sends the probe: it answers as the probe did for the recording.
    if (r.adNet == "probe")
        r.adNet = InternetCheck::Instance && InternetCheck::Instance->isInternetAvailable ? "online" : "offline";
    r.adRevive = setup_.adRevive;
    r.answerRevive = setup_.answerRevive;
    r.deviceOs = engine.app().operatingSystem;
    r.deviceMemoryMb = engine.app().systemMemorySizeMb;
    r.mode = static_cast<std::int32_t>(MConstants::CurrentGameMode);
    r.level = MConstants::CurrentLevelNumber;
    r.scene = engine.activeScene().name;
    // The clock, random seed and draw count are taken together, between two frames, so they
    // describe one moment: the one just before the first packed frame.
    r.clock = engine.SaveFrameClock();
    r.preFrames = static_cast<std::uint64_t>(r.clock.time.frameCount);
    r.randomSeed = engine.random().seed();
    r.randomDraws = engine.random().draws();
    r.statics = content::CaptureRunStatics();
    // Provisional values: AfterStep replaces the truck and its stats once the scene's first frame
    // has spawned it.
    r.truck = 1;
    r.truckStats = {};
    r.profile.clear();
    if (auto* owner = PlayerDataController::Instance.get()) {
        r.truck = owner->playerData.CurrentSelectedVehicle;
        r.profile = EncodeProfile(owner->playerData, Settings::Get("save_library_name"));
    }
    r.keyframes.clear();
    r.digest = {};
    packer_.Clear();
    // Keyframe times and the digest's start time count from here. A negative startTime_ means the
    // game has not started yet.
    beginTime_ = Time::time();
    startTime_ = endTime_ = -1;
    scene_ = engine.activeScene().buildIndex;
    recording_ = true;
    ended_ = lent_ = false;
    afterEnd_ = 0;
}

void Recorder::BeforeStep(double dt) {
    if (!recording_) return;
    // The test comes before Add, so a run holds at most kMaxFrames - 1 frames, within the limit
    // DecodeReplay accepts. Finish is not called, so `finished` never hears of the run.
    if (packer_.frames() >= kMaxFrames - 1) {
        recording_ = false;  // too long to keep: no replay of this run
        return;
    }
    FrameInput in;
    if (const auto* b = MobileDrivingButtons::instance.get()) {
        in.buttons = true;
        in.gas = b->gas;
        in.brake = b->brake;
        in.steer = b->steer;
        in.handbrake = b->handbrake;
    }
    // Rounded and not cut off: a dt of 0.02 gives 20 ticks even if the product lands a hair below
    // 20.
    in.ticks = static_cast<std::uint32_t>(std::lround(dt * 1000));
    packer_.Add(in);
}

void Recorder::AfterStep() {
    const Scene& scene = Engine::Current().activeScene();
    // Scene changes are handled before anything else, so that no start, keyframe or ending of the
    // new scene is read under the old one's state.
    if (scene.buildIndex != scene_) {
        scene_ = scene.buildIndex;
        driving_ = IsDrivingScene(scene.name);
        if (recording_ && !driving_) {
            Finish();  // left for the menu
            return;
        }
        if (!recording_) {
            // The first frame packed is the one after this step. The return below matters too: the
            // count is 0 right after Begin, and 0 % kKeyframeEvery would keep a keyframe before
            // any frame.
            if (driving_ && !byHand_) Begin();
            return;
        }
        // A retry from the pause menu: the same recording, the new scene's run from its start.
        startTime_ = -1;
    }
    if (!recording_) return;
    if (!lent_) {
        // The truck the scene spawned in its first frame (a session may lend a locked one).
        if (auto* spawner = TruckSpawnManager::instance.get()) replay_.truck = spawner->selectedCarIndex + 1;
        // The spawner's index counts from 0 and truck numbers from 1; DecodeReplay refuses a truck
        // below 1.
        replay_.truckStats = ReadTruckStats();
        lent_ = true;
    }
    if (startTime_ < 0 && MConstants::isGameStarted) {
        startTime_ = Time::time();
        // Only the first start of a recording is kept in the digest; startTime_ itself follows the
        // latest one.
        if (replay_.digest.startSeconds < 0) replay_.digest.startSeconds = static_cast<float>(startTime_ - beginTime_);
    }
    // BeforeStep has already counted this frame, so keyframes fall at frames 50, 100, 150 and
    // describe the state after that many steps.
    if (packer_.frames() % kKeyframeEvery == 0) Keep();
    if (!ended_ && GameOverShown()) {
        ended_ = true;
        endTime_ = Time::time();
    }
    // The counter is compared before it grows: the frame that shows the screen compares 0, and the
    // recording finishes 60 frames later.
    if (ended_ && afterEnd_++ >= kFramesAfterEnd) Finish();
}

void Recorder::Keep() {
    Keyframe k;
    k.frame = packer_.frames();
    k.seconds = static_cast<float>(Time::time() - beginTime_);
    k.truck = TruckPose();
    // The digest's piece list serves as the working buffer here, which spares an allocation at
    // each keyframe. Finish overwrites it with the final pieces.
    ReadPieces(*index_, replay_.digest.pieces, true);
    k.cargo = HashPieces(replay_.digest.pieces);
    replay_.keyframes.push_back(k);
    if (keyframe) keyframe(k);
}

void Recorder::Stop() {
    if (recording_) Finish();
}

void Recorder::Finish() {
    // Cleared first, so that input logged from within the `finished` callback is not packed.
    recording_ = false;
    Replay& r = replay_;
    // This closes the run still open and so must come before runs() is read, or the last run would
    // be missing from the count.
    r.frames = packer_.Finish();
    r.frameRuns = packer_.runs();
    r.frameCount = packer_.frames();
    Digest& d = r.digest;
    d.frames = r.frameCount;
    d.summary = EndState();
    d.won = ended_ && MConstants::isPlayerWin;
    // The time from the latest start to the game-over screen. A run stopped or left before that
    // screen has 0 here and is not won.
    d.runSeconds = ended_ && startTime_ >= 0 ? endTime_ - startTime_ : 0;
    d.truck = TruckPose();
    ReadPieces(*index_, d.pieces);
    // The callback gets a reference to the recorder's own Replay, which the next Begin overwrites;
    // a receiver that wants to keep it must copy it.
    if (finished) finished(r);
}

}  // namespace kh::app::replay
