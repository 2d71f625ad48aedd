/*
 * Orbits the camera around the target using an accumulated yaw and pitch. Update handles the keys
 * and feeds the automatic turn into the horizontal velocity. LateUpdate adds the finger's
 * movement, moves the angles by the velocity, places the camera and then damps the velocity. Both
 * velocities carry over between frames, which is what lets a swipe run on after the finger lifts.
 */
#include "garage/OrbitCameraMenu.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

void OrbitCameraMenu::Start() {
    rkeyActive = autoRotateOn;
    autoRotateValue = 1;
    const kh::Vector3 angles = transform().eulerAngles();
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    originalAutoRotateSpeed = autoRotateSpeed;
    // Keeps physics from turning the camera, whose rotation is set in LateUpdate; constraints
    // already set stay.
    if (auto* body = GetComponent<kh::Rigidbody>()) body->constraints |= kh::RigidbodyConstraints::FreezeRotation;
}

void OrbitCameraMenu::Update() {
    if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * kh::Time::deltaTime();
    if (kh::Input::GetKeyUp(kh::KeyCode::R)) {
        autoRotateOn = rkeyActive = !autoRotateOn;
    }
    if (kh::Input::GetKeyDown(kh::KeyCode::LeftShift) && !faster) {
        faster = true;
        autoRotateOn = true;
        autoRotateSpeed = autoRotateSpeedFast;
    }
    if (kh::Input::GetKeyUp(kh::KeyCode::LeftShift) && faster) {
        faster = false;
        // Returns to the speed stored in Start, so a change made to autoRotateSpeed after that is
        // lost here.
        autoRotateSpeed = originalAutoRotateSpeed;
        // rkeyActive holds the state from Start or the last R press: a turn begun by Shift ends,
        // one that was already on continues.
        if (!rkeyActive) autoRotateOn = false;
    }
    autoRotateValue = autoRotateReverse ? -1.0f : 1.0f;
}

// Takes off at most one full turn before clamping: 370 becomes 10 and -370 becomes -10.
float OrbitCameraMenu::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitCameraMenu::LateUpdate() {
    if (!target) {
        kh::Log::Write("Orbit Camera - No Target Set");
        return;
    }
    if (kh::Input::touchCount() > 0) {
        const kh::Vector3 d = kh::Input::GetTouch(0).deltaPosition;
        velocityX += speed * (xSpeed * d.x) * 0.02f;
        velocityY += ySpeed * d.y * 0.02f;
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    const kh::Quaternion rotation = kh::Quaternion::Euler(rotationXAxis, rotationYAxis, 0);
    distance = std::clamp(distance - kh::Input::mouseScrollDelta() * 5, distanceMin, distanceMax);
    const kh::Vector3 focus = target->transform().position();
    kh::RaycastHit hit;
    if (collision && kh::Physics::Linecast(focus, transform().position(), hit)) distance -= hit.distance;
    transform().SetRotation(rotation);
    // Steps back by distance along the new view axis, which keeps the target in the centre of the
    // view.
    transform().SetPosition(focus + rotation * kh::Vector3{0, 0, -distance});
    // Linear fall-off towards 0; a factor of 1 or more stops the motion at once.
    const float t = std::min(kh::Time::deltaTime() * smoothTime, 1.0f);
    velocityX += (0 - velocityX) * t;
    velocityY += (0 - velocityY) * t;
}
