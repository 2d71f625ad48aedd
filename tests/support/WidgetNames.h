#pragma once
// The names the scenes give their widgets, which a player must never read. Names a player could
// take for a word are left out: only the compound ones ("PlayButton", "GoldText", "Level12").
#include <cctype>
#include <set>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace kh::test {

inline bool CompoundName(const std::string& n) {
    for (std::size_t i = 1; i < n.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(n[i])) || std::isdigit(static_cast<unsigned char>(n[i])))
            return true;
    return false;
}

// Every widget's compound name among the engine's objects, shown or not.
inline std::set<std::string> WidgetNames() {
    std::set<std::string> names;
    for (const auto& o : GameObject::All())
        if ((o->GetComponent<Text>() || o->GetComponent<Button>() || o->GetComponent<Toggle>() ||
             o->GetComponent<Slider>() || o->GetComponent<Image>()) &&
            CompoundName(o->name))
            names.insert(o->name);
    return names;
}

}  // namespace kh::test
