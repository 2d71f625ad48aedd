/*
 * Places one copy of its prefab at its own position and rotation.
 */
#include "effects/HurdleCreator.h"

#include "platform/GameObject.h"

void HurdleCreator::Start() { kh::GameObject::Instantiate(eneyVehicle, transform().position(), transform().rotation()); }
