/*
 * Answers input queries from the current engine's InputState, looked up again on each call, so
 * answers follow that state as it is filled and as EndFrame clears it.
 */
#include "platform/Input.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace kh {

namespace {
InputState& I() { return Engine::Current().input(); }
}  // namespace

bool Input::GetKey(KeyCode k) { return I().held.count(k) > 0; }
bool Input::GetKeyDown(KeyCode k) { return I().pressed.count(k) > 0; }
bool Input::GetKeyUp(KeyCode k) { return I().released.count(k) > 0; }
int Input::touchCount() { return static_cast<int>(I().touches.size()); }
// The reference points into the touches vector, so a later Swipe or EndFrame can change or
// invalidate it.
const Touch& Input::GetTouch(int index) {
    auto& t = I().touches;
    // With two touches, 0 and 1 pass and 2 throws.
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("touch index out of range");
    return t[static_cast<std::size_t>(index)];
}
float Input::mouseScrollDelta() { return I().scrollDelta; }
Vector3 Input::acceleration() { return I().acceleration; }
float Input::GetAxis(const std::string& axis) {
    if (axis == "Horizontal") return I().horizontal;
    if (axis == "Vertical") return I().vertical;
    return 0;
}

}  // namespace kh
