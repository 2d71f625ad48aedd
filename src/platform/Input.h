#pragma once
// Input state for one frame. A front end, a test or the autopilot fills it before the frame;
// the "this frame" parts are cleared when the frame ends.
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kh {

enum class KeyCode { Escape, Space, Return, Up, Down, Left, Right, W, A, S, D, R, P, Q, F1, F2, F3, Alpha1, Alpha2, Alpha3, LeftShift };

struct Touch {
    int fingerId = 0;
    Vector3 position;       // screen pixels, z unused
    Vector3 deltaPosition;  // since the last frame
    enum class Phase { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
};

struct InputState {
    std::set<KeyCode> held;
    std::set<KeyCode> pressed;   // went down this frame
    std::set<KeyCode> released;  // went up this frame
    std::vector<Touch> touches;
    float scrollDelta = 0;
    Vector3 acceleration{0, -1, 0};
    // Named axes ("Horizontal", "Vertical") in -1..1, as keys or a joystick set them.
    float horizontal = 0;
    float vertical = 0;

    void Press(KeyCode k) {
        if (held.insert(k).second) pressed.insert(k);
    }
    void Release(KeyCode k) {
        if (held.erase(k)) released.insert(k);
    }
    // One finger moved by (dx, dy) pixels this frame; it stays down until Lift.
    void Swipe(float dx, float dy) {
        Touch t;
        if (!touches.empty()) t = touches.front();
        t.phase = touches.empty() ? Touch::Phase::Began : Touch::Phase::Moved;
        t.deltaPosition = {dx, dy, 0};
        t.position += t.deltaPosition;
        touches.assign(1, t);
    }
    // Every finger leaves the screen in this frame.
    void Lift() {
        for (auto& t : touches) {
            t.phase = Touch::Phase::Ended;
            t.deltaPosition = {};
        }
    }
    void Scroll(float delta) { scrollDelta += delta; }
    // A key that goes down and up within one frame.
    void Tap(KeyCode k) {
        Press(k);
        Release(k);
    }
    void EndFrame() {
        pressed.clear();
        released.clear();
        scrollDelta = 0;
        // A finger that did not move in the next frame is stationary; a lifted one is gone.
        std::erase_if(touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
        for (auto& t : touches) {
            t.phase = Touch::Phase::Stationary;
            t.deltaPosition = {};
        }
    }
};

class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static int touchCount();
    static const Touch& GetTouch(int index);  // throws std::out_of_range
    static float mouseScrollDelta();
    static Vector3 acceleration();
    static float GetAxis(const std::string& axis);  // "Horizontal" or "Vertical"; others read 0
};

}  // namespace kh
