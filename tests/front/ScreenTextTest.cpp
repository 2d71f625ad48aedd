// What the text front ends show of every screen (the terminal view, the app's printout): the
// screen's own title and what its widgets say, never a widget's name.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "ScreenView.h"
#include "support/EveryScreen.h"

namespace kh::app {
namespace {

// Names a player could take for a word are not looked for: only the compound ones the scenes
// use for widgets ("PlayButton", "GoldText", "Level12").
bool CompoundName(const std::string& n) {
    for (std::size_t i = 1; i < n.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(n[i])) || std::isdigit(static_cast<unsigned char>(n[i])))
            return true;
    return false;
}

std::set<std::string> WidgetNames() {
    std::set<std::string> names;
    for (const auto& o : GameObject::All())
        if ((o->GetComponent<Text>() || o->GetComponent<Button>() || o->GetComponent<Toggle>() ||
             o->GetComponent<Slider>() || o->GetComponent<Image>()) &&
            CompoundName(o->name))
            names.insert(o->name);
    return names;
}

void ExpectNoWidgetName(const std::string& where) {
    const Screen s = ReadScreen();
    std::string text = s.Draw(-1);
    for (const auto& b : s.buttons) text += b.Shown() + "\n";
    EXPECT_FALSE(s.heading.empty()) << where << ": no title\n" << text;
    for (const auto& b : s.buttons)
        EXPECT_NE(b.Shown().substr(0, 1), "?") << where << ": " << b.name << " says nothing";
    for (const auto& name : WidgetNames())
        EXPECT_EQ(text.find(name), std::string::npos) << where << " shows \"" << name << "\":\n" << text;
}

TEST(ScreenText, NoMenuScreenShowsAWidgetName) {
    test::VisitMenuScreens(ExpectNoWidgetName);
    test::VisitMenuScreens(ExpectNoWidgetName, true);
}

TEST(ScreenText, NoDrivingScreenShowsAWidgetNameAndAWinSaysSo) {
    test::VisitDrivingScreens([](const std::string& where) {
        ExpectNoWidgetName(where);
        const Screen s = ReadScreen();
        if (where == "results, won") {
            EXPECT_EQ(s.heading, "LEVEL COMPLETE!");
        }
        if (where == "results, lost") {
            EXPECT_EQ(s.heading, "LEVEL FAILED");
            EXPECT_NE(s.Draw(-1).find("CRASHED!"), std::string::npos) << "the reason of the loss is shown";
        }
    });
}

}  // namespace
}  // namespace kh::app
