#pragma once
// Marks a widget that lies over another one: while it is shown, a tap meant for the widget
// below lands on it instead. Front ends that hit-test read it; the game's scripts do not.
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace kh::content {

class LiesOver : public Component {
public:
    Ref<GameObject> below;
};

}  // namespace kh::content
