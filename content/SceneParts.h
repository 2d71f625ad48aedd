#pragma once
// Small builders shared by the scene builders: named children, labels and wired buttons.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace kh::content {

GameObject& Child(GameObject& parent, const std::string& name, bool active = true);
Text& Label(GameObject& parent, const std::string& name, const std::string& text = "");
// A button object under `parent` whose press runs `onClick`.
Button& ButtonChild(GameObject& parent, const std::string& name, std::function<void()> onClick);
// A button with its caption on the same object.
Button& Captioned(GameObject& parent, const std::string& name, const std::string& caption, std::function<void()> onClick);
// Makes `popup` modal: it covers the screen, and its first child, "Dim", darkens and takes
// every touch that misses the pop-up's own widgets, so nothing beneath is reached; the second,
// "Panel", is the plate the pop-up's widgets stand on. Call it before the pop-up's other
// children are made, so they are drawn over both.
GameObject& Modal(GameObject& popup);
inline constexpr const char* kPanelChild = "Panel";
// The same for a cover that hides the whole screen (loading, an ad about to show).
GameObject& Cover(GameObject& cover);

}  // namespace kh::content
