#include "content/QuietAdsPolicy.h"

#include "menu/MainMenuManager.h"
#include "platform/GameObject.h"

namespace kh::content {

void QuietAdsPolicy::Awake() {
    instance = this;
    // One policy serves the menu scene and every driving scene.
    GameObject::DontDestroyOnLoad(gameObject());
}

void QuietAdsPolicy::ShowRewardedAdd() {
    if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::NO_VIDEO_POPUP);
}

Prefab QuietAdsPolicyPrefab() {
    return Prefab("AdsManager", [](GameObject& root) { root.AddComponent<QuietAdsPolicy>(); });
}

}  // namespace kh::content
