#include "replay/Ghost.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "FrontEnd.h"
#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "replay/Keeper.h"
#include "state/MConstants.h"

namespace kh::app::replay {

GhostTrack::GhostTrack(const Replay& r) : mode_(r.mode), level_(r.level) {
    const double start = r.digest.startSeconds < 0 ? 0 : r.digest.startSeconds;
    for (const Keyframe& k : r.keyframes) {
        if (!k.truck.present) continue;
        const Quaternion q{k.truck.rotation[0], k.truck.rotation[1], k.truck.rotation[2], k.truck.rotation[3]};
        const Vector3 f = q * Vector3::forward();
        points_.push_back({k.seconds - start, k.truck.position[0], k.truck.position[2], std::atan2(f.x, f.z)});
    }
}

std::optional<ViewBox> GhostTrack::At(double seconds) const {
    if (points_.empty()) return std::nullopt;
    std::size_t i = 0;
    while (i + 1 < points_.size() && points_[i + 1].seconds <= seconds) ++i;
    const Point& a = points_[i];
    if (i + 1 == points_.size() || seconds <= a.seconds) return ViewBox{a.x, a.z, 0, 0, a.heading};
    const Point& b = points_[i + 1];
    const auto t = static_cast<float>((seconds - a.seconds) / (b.seconds - a.seconds));
    float turn = b.heading - a.heading;  // the short way round
    if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
    if (turn < -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
    return ViewBox{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t, 0, 0, a.heading + turn * t};
}

namespace {

// The ghost of the level being driven, found again for each level, timed from the run's start.
class GhostView {
public:
    GhostView(std::string file, std::string dataDir) : file_(std::move(file)), dataDir_(std::move(dataDir)) {}

    void operator()(ViewModel& m) {
        if (!m.driving.present) return;
        const Scene& scene = Engine::Current().activeScene();
        if (scene.buildIndex != scene_) {
            scene_ = scene.buildIndex;
            liveStart_ = -1;
            Find(static_cast<int>(MConstants::CurrentGameMode), MConstants::CurrentLevelNumber);
        }
        if (!track_) return;
        if (liveStart_ < 0 && MConstants::isGameStarted) liveStart_ = Time::time();
        const auto at = track_->At(liveStart_ < 0 ? 0 : Time::time() - liveStart_);
        if (!at) return;
        m.driving.hasGhost = true;
        m.driving.ghost = *at;
        m.driving.ghost.halfWidth = m.driving.truck.halfWidth;
        m.driving.ghost.halfLength = m.driving.truck.halfLength;
    }

private:
    void Find(int mode, int level) {
        if (track_ && track_->mode() == mode && track_->level() == level) return;
        track_.reset();
        if (!file_.empty())
            if (auto r = ReadReplay(file_); r && r->mode == mode && r->level == level) track_.emplace(*r);
        if (!track_ && !dataDir_.empty())
            if (auto r = ReadReplay(GhostPath(dataDir_, mode, level))) track_.emplace(*r);
    }

    std::string file_, dataDir_;
    std::optional<GhostTrack> track_;
    int scene_ = -1;
    double liveStart_ = -1;
};

}  // namespace

void CheckGhostFile(const std::string& file) {
    try {
        (void)DecodeReplay(ReadFileCapped(file, kMaxFileBytes));
    } catch (const std::exception& e) {
        throw std::invalid_argument("--ghost " + file + " is no replay to draw: " + e.what());
    }
}

void ShowGhost(FrontEnd& front, const std::string& file, const std::string& dataDir) {
    auto view = std::make_shared<GhostView>(file, dataDir);
    front.Decorate([view](ViewModel& m) { (*view)(m); });
}

}  // namespace kh::app::replay
