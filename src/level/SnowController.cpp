#include "level/SnowController.h"

void SnowController::Update() {
    kh::GameObject* effect = RainFallParticleSystem.get();
    if (!effect) return;
    kh::Transform& t = effect->transform();
    const kh::Transform& cam = Camera->transform();
    t.SetPosition(cam.position());
    // Along its own axes, with the rotation it had from the previous frame.
    t.SetPosition(t.position() + t.rotation() * kh::Vector3{0, RainHeight, RainForwardOffset});
    t.SetRotation(kh::Quaternion::Euler(0, cam.rotation().eulerAngleY(), 0));
}
