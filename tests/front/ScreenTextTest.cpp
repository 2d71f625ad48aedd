// What the text front ends show of every screen (the terminal view, the app's printout): the
// screen's own title and what its widgets say, never a widget's name.
#include <gtest/gtest.h>

#include "ScreenView.h"
#include "support/EveryScreen.h"
#include "support/WidgetNames.h"

namespace kh::app {
namespace {

void ExpectNoWidgetName(const std::string& where) {
    const Screen s = ReadScreen();
    std::string text = s.Draw(-1);
    for (const auto& b : s.buttons) text += b.Shown() + "\n";
    EXPECT_FALSE(s.heading.empty()) << where << ": no title\n" << text;
    for (const auto& b : s.buttons)
        EXPECT_NE(b.Shown().substr(0, 1), "?") << where << ": " << b.name << " says nothing";
    for (const auto& name : test::WidgetNames())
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
