/*
 * Destroys the root of its hierarchy, because destroying only this object would leave its parents
 * behind.
 */
#include "menu/NoVideoAlertDialogManager.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

void NoVideoAlertDialogManager::okButtonClicked() { kh::GameObject::Destroy(transform().root().gameObject()); }
