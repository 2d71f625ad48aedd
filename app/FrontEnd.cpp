#include "FrontEnd.h"

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "content/SoundData.h"
#include "platform/Engine.h"
#include "platform/Module.h"
#include "platform/audio/SoundSystem.h"
#include "replay/InputLog.h"

namespace kh::app {

namespace {
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FrontEnd::FrontEnd(double frameSeconds, double drawSeconds) : frameSeconds_(frameSeconds), drawSeconds_(drawSeconds) {
    nextFrame_ = nextDraw_ = Now();
    // Keys read before the first drawing need to know where they land.
    BuildViewModel(model_);
}

FrontEnd::~FrontEnd() = default;

audio::SoundSystem& FrontEnd::StartSound(int sampleRate) {
    soundDevice_.reset();
    sound_ = std::make_unique<audio::SoundSystem>(content::SoundDesigns(), sampleRate);
    return *sound_;
}

double FrontEnd::SecondsToNextFrame() const { return nextFrame_ - Now(); }

void FrontEnd::FrameStarted() {
    const double now = Now();
    // A late frame starts the beat again instead of running frames back to back to catch up.
    nextFrame_ = now - nextFrame_ > frameSeconds_ ? now + frameSeconds_ : nextFrame_ + frameSeconds_;
    InputState& in = Engine::Current().input();
    for (KeyCode k : tapped_) in.Release(k);
    tapped_.clear();
    // A drag moves for the frame after it went down, then the finger leaves.
    if (dragFrames_ == 1) in.Lift();
    if (dragFrames_ > 0) --dragFrames_;
    if (model_.driving.present && model_.overlay == Overlay::None) driver_.Apply();
}

void FrontEnd::Frame() {
    // Every frame, drawn or not: what was played in it is heard at once.
    if (sound_) sound_->Update();
    const double now = Now();
    if (now < nextDraw_) return;
    nextDraw_ = now - nextDraw_ > drawSeconds_ ? now + drawSeconds_ : nextDraw_ + drawSeconds_;
    // Built in place, so that a frame reuses the lists' room; the focus starts again on a new screen.
    BuildViewModel(model_);
    model_.notice = notice_;
    if (decorate_) decorate_(model_);
    if (!model_.screen.SamePlace(focusScreen_)) {
        focusScreen_.scene = model_.screen.scene;
        focusScreen_.menu = model_.screen.menu;
        focusScreen_.subMenu = model_.screen.subMenu;
        focusScreen_.exitDialog = model_.screen.exitDialog;
        focusScreen_.layer = model_.screen.layer;
        focus_ = 0;
    }
    const int count = static_cast<int>(model_.screen.buttons.size());
    if (focus_ >= count) focus_ = count ? count - 1 : 0;
    Draw(model_);
}

void FrontEnd::MoveFocus(int by) {
    const int count = static_cast<int>(model_.screen.buttons.size());
    // Adding count keeps a negative step in range: from 0 by -1 with 4 buttons, -1 + 4 gives 3.
    if (count) focus_ = ((focus_ + by) % count + count) % count;
}

void FrontEnd::PressFocused() {
    const auto& buttons = model_.screen.buttons;
    if (focus_ >= 0 && focus_ < static_cast<int>(buttons.size())) Tap(buttons[static_cast<std::size_t>(focus_)]);
}

void FrontEnd::Tap(const ScreenButton& b) {
    if (replay::InputLog::Locked()) return;
    // A widget lying over the button takes the tap, as on the phone.
    Button* target = b.coveredBy ? b.coveredBy.get() : b.button.get();
    // A replay taps what did something: a tap that was ignored changed nothing.
    if (target && target->Press()) replay::InputLog::Tap(target->gameObject());
}

void FrontEnd::BackKey() {
    if (replay::InputLog::Locked()) return;
    TapKey(KeyCode::Escape);
}

void FrontEnd::TapKey(KeyCode key) {
    Engine::Current().input().Press(key);
    tapped_.push_back(key);
}

void FrontEnd::Drag(float dx, float dy) {
    Engine::Current().input().Swipe(dx, dy);
    dragFrames_ = 2;
}

bool FrontEnd::SliderFocused() const {
    const auto& buttons = model_.screen.buttons;
    return focus_ >= 0 && focus_ < static_cast<int>(buttons.size()) && buttons[static_cast<std::size_t>(focus_)].slider;
}

bool FrontEnd::StepSlider(int steps) {
    if (!SliderFocused()) return false;
    Slider& s = *model_.screen.buttons[static_cast<std::size_t>(focus_)].slider;
    if (s.interactable) s.SetValue(s.value() + (s.maxValue - s.minValue) * static_cast<float>(steps) / 20);
    return true;
}

FrontChoice FrontChoiceNamed(const std::string& name) {
    if (name == "window") return FrontChoice::Window;
    if (name == "terminal") return FrontChoice::Terminal;
    if (name == "auto") return FrontChoice::Auto;
    throw std::invalid_argument("unknown front end \"" + name + "\" (window, terminal or auto)");
}

namespace {

// The front end of module `name`, or nullptr with `error` saying why there is none.
std::unique_ptr<FrontEnd> OpenFront(const std::string& name, const FrontOptions& o, std::string& error) {
    try {
        return std::unique_ptr<FrontEnd>(ModuleFunction<decltype(kh_front_open)>(name, "kh_front_open")(o, error));
    } catch (const ModuleError& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<FrontEnd> MakeFrontEnd(const FrontOptions& o) {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const bool window =
        o.choice == FrontChoice::Window || (o.choice == FrontChoice::Auto && display && isatty(STDIN_FILENO));
    std::string error;
    if (window) {
        if (auto w = OpenFront("window", o, error)) return w;
        if (o.choice == FrontChoice::Window) throw std::runtime_error("the window could not be opened: " + error);
    }
    if (auto t = OpenFront("terminal", o, error)) return t;
    throw std::runtime_error("the terminal view could not be opened: " + error);
}

}  // namespace kh::app
