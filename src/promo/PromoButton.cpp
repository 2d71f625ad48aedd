/*
 * Redraws a random game on a repeating two-second timer and opens the store page of whichever game
 * was drawn last. Setup stores the picture and bundleID together, so a press follows the picture
 * on show.
 */
#include "promo/PromoButton.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "promo/PromoController.h"
#include "promo/StorePage.h"

void PromoButton::OnEnable() {
    button = GetComponent<kh::Button>();
    // One press handler and one repeating change however often the button is shown again.
    if (button && !listening) {
        button->onClick.AddListener([this] { OnButtonClick(); });
        listening = true;
    }
    CancelInvoke("Setup");
    InvokeRepeating("Setup", 0, 2, [this] { Setup(); });
}

void PromoButton::Setup() {
    const auto& list = PromoController::instance->adsList;
    if (list.empty()) return;
    // At least one wide picture must exist before the loop below, which redraws until it hits one
    // and would otherwise never end.
    if (RectangleIcon && std::none_of(list.begin(), list.end(), [](const AdsList& a) { return !a.RectangleIcon.empty(); })) return;
    const int n = static_cast<int>(list.size());
    do {
        randomIndex = kh::Random::Range(0, n);
    } while (RectangleIcon && list[static_cast<std::size_t>(randomIndex)].RectangleIcon.empty());
    const AdsList& game = list[static_cast<std::size_t>(randomIndex)];
    bundleID = game.BundleId;
    if (myIconImage) myIconImage->sprite = RectangleIcon ? game.RectangleIcon : game.Icon;
}

void PromoButton::OnButtonClick() {
    promo::OpenStorePage(bundleID);
    Invoke("Setup", 2, [this] { Setup(); });
}
