/*
 * Turns a replay's keyframes into a track of truck poses by time, and adds the ghost for the
 * current moment to each view model the front end draws. GhostTrack finds the points around a
 * moment and blends them, as a flat box for the minimap or as a full pose for the world. GhostView
 * holds the track, the run's clock and the see-through model, and renews them when the truck
 * spawner changes. It needs the driving part of the view model already built, since it copies the
 * player's truck size from there.
 */
#include "replay/Ghost.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "FrontEnd.h"
#include "content/GhostTruck.h"
#include "level/TruckSpawnManager.h"
#include "platform/FileIO.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "replay/Keeper.h"
#include "state/MConstants.h"

namespace kh::app::replay {

// Times are shifted to count from the start press: with a start at 2.5, a keyframe at 4 is stored
// as 1.5, and earlier ones become negative. A negative start counts as 0. Keyframes without a
// truck are dropped, so the gap between two points can vary.
GhostTrack::GhostTrack(const Replay& r) : mode_(r.mode), level_(r.level), truck_(r.truck) {
    const double start = r.digest.startSeconds < 0 ? 0 : r.digest.startSeconds;
    for (const Keyframe& k : r.keyframes) {
        if (!k.truck.present) continue;
        const Quaternion q{k.truck.rotation[0], k.truck.rotation[1], k.truck.rotation[2], k.truck.rotation[3]};
        const Vector3 f = q * Vector3::forward();
        points_.push_back({k.seconds - start,
                           {k.truck.position[0], k.truck.position[1], k.truck.position[2]},
                           q,
                           std::atan2(f.x, f.z)});
    }
}

// Picks the last point not later than `seconds` and the fraction of the way to the next: with
// points at 0, 1 and 2, a time of 1.25 gives index 1 and 0.25. Before the first point and from the
// last one on the fraction is 0, so the ghost stands still at either end. The next point is later
// than `seconds`, so the division is never by zero.
std::optional<std::pair<std::size_t, float>> GhostTrack::Around(double seconds) const {
    if (points_.empty()) return std::nullopt;
    std::size_t i = 0;
    while (i + 1 < points_.size() && points_[i + 1].seconds <= seconds) ++i;
    const Point& a = points_[i];
    if (i + 1 == points_.size() || seconds <= a.seconds) return std::pair{i, 0.0f};
    return std::pair{i, static_cast<float>((seconds - a.seconds) / (points_[i + 1].seconds - a.seconds))};
}

std::optional<ViewBox> GhostTrack::At(double seconds) const {
    const auto around = Around(seconds);
    if (!around) return std::nullopt;
    const auto [i, t] = *around;
    const Point& a = points_[i];
    // A fraction of 0 may mean the last point, where there is no point i + 1 to read.
    if (t == 0) return ViewBox{a.position.x, a.position.z, 0, 0, a.heading};
    const Point& b = points_[i + 1];
    float turn = b.heading - a.heading;  // the short way round
    // Going from 3.0 to -3.0 radians gives -6.0, and a full turn added leaves about 0.28. One
    // correction is enough because both headings come from atan2.
    if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
    if (turn < -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
    return ViewBox{a.position.x + (b.position.x - a.position.x) * t, a.position.z + (b.position.z - a.position.z) * t,
                   0, 0, a.heading + turn * t};
}

std::optional<GhostTrack::Placed> GhostTrack::PoseAt(double seconds) const {
    const auto around = Around(seconds);
    if (!around) return std::nullopt;
    const auto [i, t] = *around;
    const Point& a = points_[i];
    if (t == 0) return Placed{a.position, a.rotation};
    const Point& b = points_[i + 1];
    return Placed{Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t)};
}

namespace {

// The ghost of the level being driven, found again for each level, timed from the run's start.
class GhostView {
public:
    GhostView(std::string file, std::string dataDir) : file_(std::move(file)), dataDir_(std::move(dataDir)) {}

    void operator()(ViewModel& m) {
        if (!m.driving.present) return;
        // A scene loaded again (a retry) has the same name and a spawner of its own.
        TruckSpawnManager* spawner = TruckSpawnManager::instance.get();
        if (!spawner_ || spawner_.get() != spawner) {
            spawner_ = spawner;
            // -1 means the start has not been seen yet; until then the ghost waits at its pose for
            // time 0.
            liveStart_ = -1;
            // The scene's own ghost is made at its first drawing (the last went with its scene).
            if (GameObject* old = model_.get(); old && !old->IsDestroying()) GameObject::Destroy(*old);
            model_ = {};
            Find(static_cast<int>(MConstants::CurrentGameMode), MConstants::CurrentLevelNumber);
        }
        if (!track_) return;
        if (liveStart_ < 0 && MConstants::isGameStarted) liveStart_ = Time::time();
        const double seconds = liveStart_ < 0 ? 0 : Time::time() - liveStart_;
        const auto at = track_->At(seconds);
        if (!at) return;
        m.driving.hasGhost = true;
        m.driving.ghost = *at;
        // The track's box has no size of its own, so the mark takes that of the player's truck.
        m.driving.ghost.halfWidth = m.driving.truck.halfWidth;
        m.driving.ghost.halfLength = m.driving.truck.halfLength;
        // PoseAt is empty only when the track has no points, as At is, so the check above covers
        // this one too.
        Place(*track_->PoseAt(seconds));
    }

private:
    // The see-through truck in the world; a truck the trucks' list has not is drawn on the
    // minimap only.
    void Place(const GhostTrack::Placed& at) {
        if (!model_) {
            if (designs_.empty()) designs_ = content::LoadTruckSpecs();
            const auto design = std::find_if(designs_.begin(), designs_.end(),
                                             [&](const content::TruckDesign& d) { return d.ID == track_->truck(); });
            if (design == designs_.end()) return;
            model_ = &content::MakeGhostTruck(*design);
        }
        model_->transform().SetPositionAndRotation(at.position, at.rotation);
    }

    void Find(int mode, int level) {
        // A retry of the same level keeps the track already read; if none was found, the files are
        // tried again with the next scene.
        if (track_ && track_->mode() == mode && track_->level() == level) return;
        track_.reset();
        if (!file_.empty())
            if (auto r = ReadReplay(file_); r && r->mode == mode && r->level == level) track_.emplace(*r);
        if (!track_ && !dataDir_.empty())
            if (auto r = ReadReplay(GhostPath(dataDir_, mode, level))) track_.emplace(*r);
    }

    std::string file_, dataDir_;
    std::optional<GhostTrack> track_;
    std::vector<content::TruckDesign> designs_;
    Ref<GameObject> model_;
    Ref<TruckSpawnManager> spawner_;
    double liveStart_ = -1;
};

}  // namespace

// Decodes the whole file and drops the result, wanting only the exception: ReadReplay would lose
// the reason.
void CheckGhostFile(const std::string& file) {
    try {
        (void)DecodeReplay(ReadFileCapped(file, kMaxFileBytes));
    } catch (const std::exception& e) {
        throw std::invalid_argument("--ghost " + file + " is no replay to draw: " + e.what());
    }
}

// The view is shared, so copies of the callback work on the same track, clock and model.
void ShowGhost(FrontEnd& front, const std::string& file, const std::string& dataDir) {
    auto view = std::make_shared<GhostView>(file, dataDir);
    front.Decorate([view](ViewModel& m) { (*view)(m); });
}

}  // namespace kh::app::replay
