#pragma once
// Keys to the driving: the on-screen driving buttons that the trucks read, and the HUD's
// reset and pause (the pause menu's resume, retry and exit while it is open).
namespace kh::app {

class KeyboardDriver {
public:
    // A terminal sends no key releases, so its keys step settings that hold: W or Up steps
    // the throttle up (reverse, off, half, full), S or Down steps it down; A or D steers a
    // half lock further that way (countering first comes back to straight); Space centres
    // the steering and lifts the throttle.
    void Step(char key);
    // A window knows which keys are held: these drive while held, with no steps.
    void Hold(bool up, bool down, bool left, bool right);
    // A game controller's triggers (throttle -1 to 1) and stick (steer -1 to 1).
    void Set(float throttle, float steer) {
        throttle_ = throttle;
        steer_ = steer;
    }
    // Holds the controls on the driving buttons (as the keys' source), when they take input.
    void Apply() const;

    // R resets the truck, P pauses, C presses the HUD's camera button; paused: P resumes, R
    // retries, X leaves for the menu.
    // True when the key did one of these.
    static bool Action(char key);
    static bool Paused();

    float throttle() const { return throttle_; }
    float steer() const { return steer_; }

private:
    float throttle_ = 0;  // -1 reverse or brake, 0 off, 0.5, 1 full
    float steer_ = 0;     // -1 full left to 1 full right
};

}  // namespace kh::app
