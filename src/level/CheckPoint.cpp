/*
 * Runs a chain of checkpoints linked through nextPoint, in which passing one enables the trigger
 * of the next. The start point sets the first target and places the shared Bot there; later passes
 * move both on and make the passed point's own target the reset point. The finish point ends the
 * run through the HUD instead.
 */
#include "level/CheckPoint.h"

#include "level/CheckPointController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCamera.h"

void CheckPoint::ArmTrigger(kh::GameObject& checkpoint) {
    // An object with both colliders gets only its sphere enabled.
    if (auto* sphere = checkpoint.GetComponent<kh::SphereCollider>())
        sphere->enabled = true;
    else if (auto* box = checkpoint.GetComponent<kh::BoxCollider>())
        box->enabled = true;
}

void CheckPoint::Start() {
    // On a finish point nextPoint is an object to switch on at the crossing, so it is not armed
    // here.
    if (nextPoint && !isFinishPoint) ArmTrigger(*nextPoint);
    if (isStartPoint) {
        CheckPointController::instance->targetCheckPoint = target;
        auto& bot = *LevelsManager::instance->Bot;
        bot.SetActive(true);
        bot.transform().SetParent(&transform());
        bot.transform().SetPosition(target->transform().position());
        if (auto* r = GetComponent<kh::Renderer>()) r->material = LevelsManager::instance->greenCheckPointMaterial;
    }
}

void CheckPoint::OnTriggerEnter(kh::Collider& other) {
    // Points marked isAIFinishPoint ignore the player altogether.
    if (!other.CompareTag("PlayerCollider") || isAIFinishPoint) return;
    auto& controller = *CheckPointController::instance;
    controller.setResetPoint(target.get());
    if (isFinishPoint) {
        nextPoint->SetActive(true);
        HudMenuManager::instance->GameComplete();
        HudMenuManager::instance->cemeraBtn->SetActive(false);
        // A finish in first-person view also resets the vehicle camera and switches its actual
        // camera off.
        if (auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
            cam && cam->cameraMode() == kh::VehicleCamera::CameraMode::FPS) {
            cam->ResetCamera();
            if (cam->actualCamera) cam->actualCamera->enabled = false;
        }
    } else {
        if (nextPoint) {
            ArmTrigger(*nextPoint);
            if (auto* next = nextPoint->GetComponent<CheckPoint>()) {
                controller.targetCheckPoint = next->target;
                auto& bot = *LevelsManager::instance->Bot;
                bot.transform().SetParent(&nextPoint->transform());
                bot.transform().SetPosition(next->target->transform().position());
            }
        }
        controller.PlayPickSound();
    }
    // A pick point's object stays active and only its mesh is hidden; other points switch
    // themselves off once passed.
    if (!isPickPoint)
        gameObject().SetActive(false);
    else if (meshPick)
        meshPick->SetActive(false);
}

void CheckPoint::GameComplete() { HudMenuManager::instance->GameComplete(); }

void CheckPoint::FreezVehicle() {
    kh::GameObject* car = AIVehicle.get();
    if (!car) return;
    // A kinematic body is no longer moved by forces, which holds the car in place.
    if (auto* rb = car->GetComponentInParent<kh::Rigidbody>()) rb->SetKinematic(true);
}
