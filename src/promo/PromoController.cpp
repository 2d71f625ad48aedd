/*
 * Publishes itself as the shared instance and survives scene loads.
 */
#include "promo/PromoController.h"

#include "platform/GameObject.h"

void PromoController::Awake() {
    instance = this;
    kh::GameObject::DontDestroyOnLoad(gameObject());
}
