#pragma once
// What cargo must not touch, and how a cargo drop ends a run.
#include "platform/GameObject.h"

// True for ground off the drivable way ("Land") and water ("Water").
bool IsLandOrWater(const kh::GameObject& other);

// Notes where `piece` came down and on what, before the drop resets the truck or ends the run.
void NoteCargoLoss(const kh::GameObject& piece, const kh::GameObject& ground);

// The fail reason shows the HUD's cargo text; the run is lost with isGoodDown.
void LoseRunByCargo();
