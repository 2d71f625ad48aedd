/*
 * Turns touches on the driving widgets into the gas, brake, steer and hand brake values that the
 * trucks read. Each frame Update refreshes which widgets show, lets ReadWidgets build one Held
 * from the fingers and passes it to Hold, which adds it to what the keys hold and writes the
 * public values only on a change. Pedal presses are rebuilt every frame, while the wheel's angle
 * and the finger that owns it carry over. Start has to collect the widgets before touches can
 * press anything.
 */
#include "platform/vehicle/MobileDrivingButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace kh {

namespace {

// Tilt wins when both switches are on. The number indexes the names in SteeringName and picks the
// group in ShowControls.
int SteeringChoice() {
    return VehicleSettings::useAccelerometerForSteering ? 1 : VehicleSettings::useSteeringWheelForSteering ? 2 : 0;
}

// The control `o` belongs to (a caption or icon on a widget hands the touch to it).
DrivingControl* ControlOf(GameObject* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<DrivingControl>()) return c;
    return nullptr;
}

// Degrees clockwise from straight up, of (x, y) seen from the centre of `r` (y runs down).
float AngleAround(const Rect& r, float x, float y) {
    const Vector2 c = r.center();
    // Zero is at the top because x comes first and y is flipped: a point straight right of the
    // centre gives atan2(1, 0), 90 degrees, and one straight left −90.
    return std::atan2(x - c.x, c.y - y) * Mathf::Rad2Deg;
}

// Takes the short way round: a finger crossing the bottom from 179 to −179 degrees differs by
// −358, which becomes 2, so the wheel does not spin back almost a full turn.
float Wrapped(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

}  // namespace

void MobileDrivingButtons::Awake() { instance = this; }

void MobileDrivingButtons::Start() {
    widgets_.clear();
    // Without a root the list stays empty and touches press nothing, but the keys and tilt still
    // steer.
    if (!controls) return;
    for (auto* c : controls->GetComponentsInChildren<DrivingControl>(true)) widgets_.emplace_back(c);
    canvas_ = controls->GetComponentInParent<Canvas>();
    ShowControls();
}

void MobileDrivingButtons::OnEnable() { ShowControls(); }
void MobileDrivingButtons::OnDisable() { ShowControls(); }

void MobileDrivingButtons::EnableButtons() {
    inputsEnabled_ = true;
    ShowControls();
}

void MobileDrivingButtons::DisableButtons() {
    inputsEnabled_ = false;
    gas = brake = steer = 0;
    handbrake = false;
    // Whatever a source held is let go: holding it again once enabled is news.
    held_ = {};
    // Cleared along with the holds, so a hand brake the game pulls while the buttons are off
    // counts as the game's own in the next Hold.
    appliedHandbrake_ = false;
    wheelFinger_ = -1;
    ShowControls();
}

const char* MobileDrivingButtons::SteeringName() {
    static const char* const names[] = {"buttons", "tilt", "steering wheel"};
    return names[SteeringChoice()];
}

void MobileDrivingButtons::GetVehicles() { vehicles_ = GameObject::FindObjectsOfType<VehicleController>(); }

void MobileDrivingButtons::Hold(Source source, const Held& h) {
    if (!Active()) return;
    Held& mine = held_[static_cast<std::size_t>(source)];
    if (mine == h) return;
    mine = h;
    Held sum;
    for (const Held& each : held_) {
        sum.gas += each.gas;
        sum.brake += each.brake;
        sum.steer += each.steer;
        sum.handbrake = sum.handbrake || each.handbrake;
    }
    // Clamped after summing: gas from both sources stays 1, and steering left on the screen
    // against right on the keys gives 0.
    gas = std::clamp(sum.gas, 0.0f, 1.0f);
    brake = std::clamp(sum.brake, 0.0f, 1.0f);
    steer = std::clamp(sum.steer, -1.0f, 1.0f);
    // A hand brake pulled by the game (the results hold the truck) stays until it lets go.
    handbrake = sum.handbrake || (handbrake && !appliedHandbrake_);
    // Tells the next change whose hand brake it was: if true, the sources' release also clears the
    // public value.
    appliedHandbrake_ = sum.handbrake;
}

void MobileDrivingButtons::ShowControls() {
    if (!controls) return;
    const bool show = Active();
    if (controls->activeSelf() != show) controls->SetActive(show);
    const int choice = SteeringChoice();
    // Groups are switched only when the choice changes; the initial −1 matches no choice, so the
    // first call sets them.
    if (choice == shownChoice_) return;
    shownChoice_ = choice;
    if (buttonSteering) buttonSteering->SetActive(choice == 0);
    if (tiltSteering) tiltSteering->SetActive(choice == 1);
    if (wheelSteering) wheelSteering->SetActive(choice == 2);
}

void MobileDrivingButtons::Update() {
    ShowControls();
    if (!inputsEnabled_) return;
    Hold(Source::Screen, ReadWidgets());
}

void MobileDrivingButtons::TurnWheel(DrivingControl& wheel, float x, float y) {
    const auto* rt = wheel.GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    // Too near the hub the finger's angle jumps about: the wheel waits for it to move out.
    const Vector2 c = r.center();
    // On a wheel 200 units across this ignores the inner 20. The stored angle stays too, so the
    // turn made meanwhile is applied once the finger is out.
    if (std::hypot(x - c.x, y - c.y) < std::min(r.width, r.height) * 0.1f) return;
    const float now = AngleAround(r, x, y);
    // Adds the finger's change of angle, not the angle itself, so the wheel can be gripped
    // anywhere without a jump. The finger's angle is stored even at full lock, so turning back
    // takes effect at once.
    wheel.angle = std::clamp(wheel.angle + Wrapped(now - wheelFingerAngle_), -wheelMaxAngle, wheelMaxAngle);
    wheelFingerAngle_ = now;
}

MobileDrivingButtons::Held MobileDrivingButtons::ReadWidgets() {
    DrivingControl* wheel = nullptr;
    for (const auto& w : widgets_)
        if (DrivingControl* c = w.get()) {
            c->pressed = false;
            if (c->kind == DrivingControl::Kind::Wheel && c->gameObject().activeInHierarchy()) wheel = c;
        }
    const int fingers = Input::touchCount();
    // The widgets are where the last layout put them: lay them out for this screen first.
    if (fingers > 0 && canvas_) canvas_->Layout(Screen::width(), Screen::height());
    bool wheelHeld = false;
    for (int i = 0; i < fingers; ++i) {
        const Touch& t = Input::GetTouch(i);
        const bool lifted = t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
        // Checked before the hit test, so the finger on the wheel keeps turning it when it slides
        // off, and presses no pedal on its way.
        if (wheel && t.fingerId == wheelFinger_) {
            if (!lifted) {
                TurnWheel(*wheel, t.position.x, t.position.y);
                wheelHeld = true;
            }
            continue;
        }
        // A finger that lifts presses nothing, so its pedal is released in the very frame the
        // touch ends.
        if (lifted || !canvas_) continue;
        DrivingControl* c = ControlOf(HitTest(*canvas_, t.position.x, t.position.y));
        if (!c) continue;
        if (c->kind != DrivingControl::Kind::Wheel) {
            c->pressed = true;
        } else if (t.phase == Touch::Phase::Began && !wheelHeld) {
            // The wheel is taken by a finger going down on it, and keeps it.
            wheelFinger_ = t.fingerId;
            const auto* rt = c->GetComponent<RectTransform>();
            // The angle at the grip is the reference for the next TurnWheel; the wheel stays still
            // until the finger moves.
            wheelFingerAngle_ = rt ? AngleAround(rt->screenRect(), t.position.x, t.position.y) : 0;
            wheelHeld = true;
        }
    }
    // Also covers a finger that vanished or a wheel that was hidden; a later touch with the same
    // id must go down on the wheel again.
    if (!wheelHeld) wheelFinger_ = -1;
    Held h;
    for (const auto& w : widgets_) {
        const DrivingControl* c = w.get();
        if (!c || !c->pressed) continue;
        switch (c->kind) {
            case DrivingControl::Kind::Gas: h.gas = 1; break;
            case DrivingControl::Kind::Brake: h.brake = 1; break;
            case DrivingControl::Kind::HandBrake: h.handbrake = true; break;
            case DrivingControl::Kind::Left: h.steer -= 1; break;
            case DrivingControl::Kind::Right: h.steer += 1; break;
            case DrivingControl::Kind::Wheel: break;
        }
    }
    if (wheel) {
        wheel->pressed = wheelHeld;
        // Let go, the wheel turns back to straight ahead.
        if (!wheelHeld) {
            const float back = wheelReturn * Time::deltaTime();
            // With 540 degrees a second and a 0.02 s frame, a wheel at 90 goes to 79.2; max and
            // min stop it at 0 instead of letting it swing past.
            wheel->angle = wheel->angle > 0 ? std::max(0.0f, wheel->angle - back) : std::min(0.0f, wheel->angle + back);
        }
        if (wheelMaxAngle > 0) h.steer += wheel->angle / wheelMaxAngle;
    }
    // At the default 0.5 a sideways 0.25 g steers half way. The tilt is added to the widgets'
    // steering, and the sum is clamped below.
    if (VehicleSettings::useAccelerometerForSteering && tiltForFullLock > 0)
        h.steer += std::clamp(Input::acceleration().x / tiltForFullLock, -1.0f, 1.0f);
    h.steer = std::clamp(h.steer, -1.0f, 1.0f);
    return h;
}

}  // namespace kh
