#pragma once
// The on-screen driving buttons. The trucks read them while the buttons are enabled. Their
// widgets (pedals, hand brake, and the steering the settings choose: two buttons, a wheel or
// tilt) read the engine's touches each frame, every finger at once; the autopilot and a
// replay write the values directly, and the keys hold them as a source of their own.
#include <array>
#include <vector>

#include "platform/Script.h"

namespace kh {

class Canvas;
class VehicleController;

// One widget of the driving controls: an image that takes touches. A finger on it holds it (a
// finger sliding from one pedal to the other moves the press); the wheel is turned by the
// finger that went down on it, wherever that finger goes.
class DrivingControl : public Component {
public:
    enum class Kind { Gas, Brake, HandBrake, Left, Right, Wheel };
    Kind kind = Kind::Gas;
    bool pressed = false;  // held by a finger in the last frame, for the drawer
    float angle = 0;       // the wheel's turn in degrees, + clockwise
};

class MobileDrivingButtons : public Script {
public:
    // What is held down now: gas and brake 0 to 1, steer −1 (left) to 1 (right).
    float gas = 0;
    float brake = 0;
    float steer = 0;
    bool handbrake = false;

    // Who holds the controls besides direct writers: the widgets, and the keys (or a pad).
    enum class Source { Screen, Keys };
    struct Held {
        float gas = 0, brake = 0, steer = 0;
        bool handbrake = false;
        bool operator==(const Held&) const = default;
    };
    // Sets what `source` holds; the values above change only when some source's hold does, so
    // a frame without news leaves what a direct writer (a replay) put there. Ignored while the
    // buttons take no input.
    void Hold(Source source, const Held& held);

    // The widgets (designer links): their root, shown while the buttons take input, and the
    // group of each steering choice (buttons, tilt, wheel), shown as the steering switches say.
    Ref<GameObject> controls;
    Ref<GameObject> buttonSteering, tiltSteering, wheelSteering;
    float wheelMaxAngle = 180;     // degrees of wheel for full lock
    float wheelReturn = 540;       // degrees a second the wheel turns back once let go
    float tiltForFullLock = 0.5f;  // sideways acceleration (in g) that steers fully

    void EnableButtons();
    // Releases every button as well, so nothing stays held while disabled.
    void DisableButtons();
    bool inputsEnabled() const { return inputsEnabled_; }
    // True when the trucks should read the buttons: script and inputs both on.
    bool Active() const { return enabled() && inputsEnabled_; }
    // "buttons", "tilt" or "steering wheel": the steering the switches choose.
    static const char* SteeringName();

    // Finds the trucks of the scene again (after one is spawned).
    void GetVehicles();
    const std::vector<VehicleController*>& vehicles() const { return vehicles_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static inline Ref<MobileDrivingButtons> instance;

private:
    Held ReadWidgets();
    void TurnWheel(DrivingControl& wheel, float x, float y);
    void ShowControls();

    bool inputsEnabled_ = true;
    std::vector<VehicleController*> vehicles_;
    std::vector<Ref<DrivingControl>> widgets_;
    Ref<Canvas> canvas_;
    std::array<Held, 2> held_{};
    bool appliedHandbrake_ = false;  // the hand brake the sources hold, as last written
    int shownChoice_ = -1;
    int wheelFinger_ = -1;  // the finger turning the wheel, or -1
    float wheelFingerAngle_ = 0;
};

}  // namespace kh
