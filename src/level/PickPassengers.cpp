/*
 * Runs a cargo or passenger pick-up as a chain of timed steps. The trigger callbacks hold the
 * truck and fill a radial image while it stays in the zone; Update watches that fill and, once it
 * passes 0.99, locks the truck, blacks out the view and schedules Method a second later. Method
 * runs the loader on snow levels or goes straight on, and BackOnTrack then shows the goods,
 * releases the truck and sets MConstants::isPassengerPicked. The flag check lets this happen once
 * until Start runs again.
 */
#include "level/PickPassengers.h"

#include "level/GoodsBehaviourController.h"
#include "level/HudMenuManager.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/Time.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "state/MConstants.h"

namespace {

kh::Rigidbody* BodyOf(kh::GameObject* truck) { return truck ? truck->GetComponent<kh::Rigidbody>() : nullptr; }

void ShowPick(kh::Image* radial, bool on) {
    if (radial) radial->enabled = on;
}

}  // namespace

// Looks up only what is still missing, so it can be called repeatedly; the truck is created in
// TruckSpawnManager::Start and may not exist yet when this script's Start runs.
void PickPassengers::FindTruckAndCamera() {
    if (!player) player = kh::GameObject::FindWithTag("PlayerMain");
    if (!mainCam)
        if (kh::GameObject* cam = kh::GameObject::FindWithTag("MainCamera")) mainCam = cam->GetComponent<kh::Camera>();
}

void PickPassengers::SetInnerCamera(bool on) {
    if (innerCam)
        if (auto* cam = innerCam->GetComponent<kh::Camera>()) cam->enabled = on;
}

void PickPassengers::Start() {
    MConstants::isPassengerPicked = false;
    FindTruckAndCamera();
    if (HudMenuManager::instance && HudMenuManager::instance->pickProgress)
        pickRadial = HudMenuManager::instance->pickProgress->GetComponent<kh::Image>();
    check = false;
    checkForPassengerSit = false;
    SetInnerCamera(false);
    if (hidePassengar)
        for (auto& p : passenger)
            if (p) p->gameObject().SetActive(false);
}

void PickPassengers::OnTriggerEnter(kh::Collider& other) {
    if (!other.CompareTag("PlayerCollider")) return;
    FindTruckAndCamera();
    if (auto* rb = BodyOf(player.get())) rb->SetKinematic(true);  // stops where it is
    isReady = true;
    if (auto* radial = pickRadial.get()) {
        radial->fillAmount = 0;
        ShowPick(radial, true);
    }
    if (HudMenuManager::instance->pickProgress) HudMenuManager::instance->pickProgress->SetActive(true);
}

// Each physics step adds fixedDeltaTime times kFillRate, capped at 1: with a 0.02 s step that is
// about 0.053, so the 19th step passes the 0.99 that Update waits for.
void PickPassengers::OnTriggerStay(kh::Collider& other) {
    if (!other.CompareTag("PlayerCollider")) return;
    isReady = true;
    if (auto* radial = pickRadial.get()) {
        ShowPick(radial, true);
        radial->fillAmount = std::min(1.0f, radial->fillAmount + kh::Time::fixedDeltaTime() * kFillRate);
    }
}

// Leaving early throws the progress away, so the next visit fills from zero.
void PickPassengers::OnTriggerExit(kh::Collider& other) {
    if (!other.CompareTag("PlayerCollider")) return;
    isReady = false;
    if (auto* radial = pickRadial.get()) {
        ShowPick(radial, false);
        radial->fillAmount = 0;
    }
}

void PickPassengers::Update() {
    if (!isReady) return;
    FindTruckAndCamera();
    kh::Image* radial = pickRadial.get();
    // Without check, isReady and the full radial would start the sequence again on the next frame.
    // With no radial image it never begins.
    if (!radial || radial->fillAmount <= 0.99f || check) return;
    check = true;
    if (auto* col = GetComponent<kh::Collider>()) col->enabled = false;
    if (auto* mesh = GetComponent<kh::MeshRenderer>()) mesh->enabled = false;
    ShowPick(radial, false);
    if (kh::GameObject* truck = player.get()) {
        if (auto* controller = truck->GetComponent<kh::VehicleController>()) controller->canControl = false;
        if (auto* rb = truck->GetComponent<kh::Rigidbody>()) {
            rb->SetKinematic(true);
            rb->constraints = kh::RigidbodyConstraints::FreezePositionX | kh::RigidbodyConstraints::FreezePositionZ |
                              kh::RigidbodyConstraints::FreezeRotationX;
        }
    }
    HudMenuManager::instance->blackImage->SetActive(true);
    if (mainCam) mainCam->enabled = false;
    // Only a first-person view is reset here; camChanged remembers it, so that BackOnTrack calls
    // ChangeCamera in that case alone.
    if (auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
        cam && cam->cameraMode() == kh::VehicleCamera::CameraMode::FPS) {
        cam->ResetCamera();
        camChanged = true;
    }
    SetInnerCamera(true);
    Invoke("Method", 1.0f, [this] { Method(); });
}

void PickPassengers::Method() {
    auto& black = *HudMenuManager::instance->blackImage;
    if (IsSnowLevel) {
        LoaderObject->enabled = true;
        Invoke("BackOnTrack", AnimationTime, [this] { BackOnTrack(); });
        CrainSound->SetEnabled(true);
        CrainSound->Play();
    } else {
        // The image has been on since Update, so it must go off first to be activated anew.
        black.SetActive(false);
        black.SetActive(true);
        Invoke("BackOnTrack", 0, [this] { BackOnTrack(); });
        if (GoodsToPick) GoodsToPick->SetActive(false);
    }
}

void PickPassengers::BackOnTrack() {
    auto& black = *HudMenuManager::instance->blackImage;
    if (IsSnowLevel) {
        CrainSound->SetEnabled(false);
        CrainSound->Stop();
        black.SetActive(false);
        black.SetActive(true);
    }
    // On snow levels the goods stay active until now, while the loader works; otherwise Method has
    // already hidden them.
    if (GoodsToPick) GoodsToPick->SetActive(false);
    kh::GameObject* truck = player.get();
    if (truck)
        if (auto* goods = truck->GetComponent<GoodsBehaviourController>()) goods->ShowGoods();
    if (mainCam) mainCam->enabled = true;
    if (auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>(); camChanged && cam) {
        camChanged = false;
        cam->ChangeCamera();
    }
    SetInnerCamera(false);
    if (truck) {
        if (auto* controller = truck->GetComponent<kh::VehicleController>()) controller->canControl = true;
        if (auto* rb = truck->GetComponent<kh::Rigidbody>()) {
            rb->SetKinematic(false);
            // Lifts the freeze set in Update, which would keep the truck from moving along X or Z;
            // this clears every constraint, not just those three.
            rb->constraints = kh::RigidbodyConstraints::None;
        }
    }
    MConstants::isPassengerPicked = true;
}

void PickPassengers::anm() {
    if (LoaderObject) LoaderObject->enabled = true;
}
