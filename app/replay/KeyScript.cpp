/*
 * Plays a text of timed keys into the driving: each line becomes a moment with its keys, and Drive
 * types the lines that have come due. Single keys step a KeyboardDriver; the hands words let an
 * Autopilot decide while keys are pressed towards its wishes. Within a frame the script's keys
 * come first, then the pilot, then the driver's hold, which is written over the pilot's values on
 * the buttons.
 */
#include "replay/KeyScript.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Time.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "state/MConstants.h"

namespace kh::app::replay {

namespace {
constexpr int kLookFrames = 10;  // 0.2 s headless
}

KeyScript KeyScript::Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read the key script " + path);
    std::stringstream text;
    text << in.rdbuf();
    return KeyScript(text.str(), path);
}

KeyScript::KeyScript(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string first;
        if (!(words >> first)) continue;
        Line line;
        std::size_t used = 0;
        try {
            line.at = std::stod(first, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // `used` must cover the whole word: in "1.5x" only 3 of 4 characters are a number, so it
        // is refused. std::stod accepts "inf" and "nan", hence the finite test. Equal moments are
        // allowed.
        if (used != first.size() || !std::isfinite(line.at) || line.at < 0 ||
            (!lines_.empty() && line.at < lines_.back().at))
            throw std::invalid_argument(
                fmt::format("{} line {}: \"{}\" is no moment after the one before", name, number, first));
        for (std::string k; words >> k;) {
            const bool one = k.size() == 1 && std::string_view("wsadrpxc").find(k[0]) != std::string_view::npos;
            if (!one && k != "space" && k != "hands" && k != "hands-fast" && k != "hands-off")
                throw std::invalid_argument(
                    fmt::format("{} line {}: unknown key \"{}\" (w s a d space r p x c, hands, hands-fast, hands-off)",
                                name, number, k));
            line.keys.push_back(k);
        }
        lines_.push_back(std::move(line));
    }
}

void KeyScript::Type(const std::string& key) {
    // The words are tested first, because the last branch looks at one character and would take
    // "hands" for an h.
    if (key == "hands")
        hands_ = Hands::Follow;
    else if (key == "hands-fast") {
        // Our driver as a reckless player: twice the speed into the turns, braking late and hard.
        Autopilot::Tuning t;
        t.cruiseKmh = 70;
        t.cornerKmh = 40;
        t.arrivalKmh = 50;
        t.lateralG = 0.9f;
        t.slowing = 6;
        pilot_ = std::make_unique<Autopilot>(t);
        hands_ = Hands::Fast;
    } else if (key == "hands-off")
        hands_ = Hands::Off;
    else if (key == "space")
        driver_.Step(' ');
    else if (!KeyboardDriver::Action(key[0]) && !KeyboardDriver::Paused())
        driver_.Step(key[0]);
    // Lets the pilot press keys at its next turn instead of waiting out the count.
    look_ = 0;
}

// Our driver decides; the hands press one throttle and one steering key towards what it wants.
void KeyScript::FollowHands(float dt) {
    auto* b = MobileDrivingButtons::instance.get();
    if (!b || !b->Active() || KeyboardDriver::Paused()) return;
    pilot_->Drive(dt);  // writes its wishes to the buttons; Drive puts the keys' back
    // The pilot decides every frame, but keys are pressed on one frame in ten: a press sets the
    // count to 9, and the next nine calls return here.
    if (look_-- > 0) return;
    look_ = kLookFrames - 1;
    // Rounds to half steps, so 0.6 becomes 0.5 and 0.8 becomes 1. At most one steering key is
    // pressed at each look.
    const float steer = std::round(b->steer * 2) / 2;
    if (steer > driver_.steer())
        driver_.Step('d');
    else if (steer < driver_.steer())
        driver_.Step('a');
    // Braking wins over gas. A gas of 0.6 asks for half throttle, 0.2 for none.
    float throttle = b->brake > 0.01f ? -1.0f : b->gas >= 0.75f ? 1.0f : b->gas >= 0.25f ? 0.5f : 0.0f;
    if (throttle > driver_.throttle())
        driver_.Step('w');
    else if (throttle < driver_.throttle())
        driver_.Step('s');
}

void KeyScript::Drive(float dt) {
    // A negative clock means the game has not started; moments in the script count from there. The
    // time is unscaled, so they do not stretch with the game's time scale.
    if (clock_ < 0 && MConstants::isGameStarted) clock_ = 0;
    if (clock_ >= 0) clock_ += Time::unscaledDeltaTime();
    // A long frame may bring several lines due; they are typed in order, each once.
    while (clock_ >= 0 && next_ < lines_.size() && lines_[next_].at <= clock_) {
        for (const auto& k : lines_[next_].keys) Type(k);
        ++next_;
    }
    if (hands_ != Hands::Off) FollowHands(dt);
    driver_.Apply();
    // The keys' hold reaches the buttons only when it changes; what the pilot wrote straight
    // to them would drive otherwise, as no player's hands can.
    auto* b = MobileDrivingButtons::instance.get();
    if (hands_ != Hands::Off && b && b->Active()) {
        // One signed throttle feeds two pedals: -1 gives no gas and full brake.
        b->gas = std::max(0.0f, driver_.throttle());
        b->brake = std::max(0.0f, -driver_.throttle());
        b->steer = driver_.steer();
    }
}

}  // namespace kh::app::replay
