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

}  // namespace kh::content
