#pragma once
// Pieces both garages share: the profile entry of the truck on show, the showroom truck of a
// number (a missing one is skipped), and their purchase and free-coins steps.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "state/PlayerCar.h"
#include "state/PlayerDataSerializeable.h"

class MainMenuManager;

namespace garage {

PlayerDataSerializeable& Profile();
// The CarsList entry of CurrentSelectedVehicle; past the end is an out-of-range error.
PlayerCar& SelectedCar();
// A selection past CarsList (an edited or damaged file) moves to the last truck bought, else
// the first, so that the garage opens and plays; an in-range one is left as it is.
void KeepSelectionInRange();
// GarageCars element of truck number `n`, or null when the link is missing.
kh::GameObject* ShowroomCar(const std::vector<kh::Ref<kh::GameObject>>& cars, int n);
void SetShown(kh::GameObject* o, bool shown);
void SetActive(const kh::Ref<kh::GameObject>& o, bool active);
// Decimal text into a label, when linked.
void Show(const kh::Ref<kh::Text>& label, int value);
// Pays for the selected truck with gold, saves and refreshes the coin labels.
void BuySelected(const kh::Ref<MainMenuManager>& menuManger);
// `name` with "CarId" = the selected truck's ID, when the analytics sink exists.
void CarEvent(const char* name);
// Clears the video purposes, asks for the video and sends "ShowRewardedAdd" for the garage.
void FreeCoinsVideo();

}  // namespace garage
