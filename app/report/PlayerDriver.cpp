#include "report/PlayerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/MobileDrivingButtons.h"

namespace kh::app::report {

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

PlayerDriver::PlayerDriver(const std::optional<Skill>& skill, std::uint64_t seed)
    : skill_(skill), pilot_(skill ? Autopilot(skill->tuning) : Autopilot()), state_(Mix(seed ^ 0x647269766572ULL)) {}

float PlayerDriver::Gaussian() {
    // Box-Muller over two 53-bit draws; the first is kept off zero for the logarithm.
    auto unit = [this] {
        state_ = Mix(state_);
        return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
    };
    const double u = unit(), v = unit();
    return static_cast<float>(std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v));
}

void PlayerDriver::Drive(float dt) {
    pilot_.Drive(dt);
    if (!skill_) return;
    auto* b = MobileDrivingButtons::instance.get();
    if (!b || !b->Active()) return;
    // The plan of `reactionSeconds` ago reaches the pedals now; a new run starts with none.
    late_.push_back({b->gas, b->brake, b->steer});
    const auto lag = static_cast<std::size_t>(std::lround(skill_->reactionSeconds / std::max(dt, 1e-3f)));
    while (late_.size() > lag + 1) late_.pop_front();
    const Pedals now = late_.front();
    // The wheel wanders as a mean-reverting walk: a share of full lock, kept for about
    // `noiseSeconds` one way.
    const float keep = std::max(skill_->noiseSeconds, 0.05f);
    wander_ += -wander_ * dt / keep + skill_->steerNoise * std::sqrt(2 * dt / keep) * Gaussian();
    b->gas = now.gas;
    b->brake = now.brake;
    b->steer = std::clamp(now.steer + wander_, -1.0f, 1.0f);
}

}  // namespace kh::app::report
