#include <gtest/gtest.h>

#include "effects/BlinkImage.h"
#include "effects/BlinkText.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace kh::test {
namespace {

template <class Blinker, class Widget>
struct BlinkRig {
    Engine engine;
    GameObject* obj = nullptr;
    Widget* widget = nullptr;
    BlinkRig() {
        engine.Build([&] {
            obj = &GameObject::Create("Blinking");
            widget = &obj->AddComponent<Widget>();
            obj->AddComponent<Blinker>().flashingText = widget;
        });
    }
    // Whether the widget is drawn after each of `frames` steps of 0.02 s.
    std::string Trace(int frames) {
        std::string t;
        for (int i = 0; i < frames; ++i) {
            engine.Step(0.02);
            t += widget->enabled ? '#' : '.';
        }
        return t;
    }
};

template <class T>
class Blink : public ::testing::Test {};
using Kinds = ::testing::Types<std::pair<BlinkText, Text>, std::pair<BlinkImage, Image>>;
class KindNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<typename T::first_type, BlinkText> ? "Text" : "Image";
    }
};
TYPED_TEST_SUITE(Blink, Kinds, KindNames);

// Lengths of the runs of equal characters, the last one left out (it may be cut short).
std::vector<std::size_t> Runs(const std::string& t) {
    std::vector<std::size_t> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] != t[start]) {
            runs.push_back(i - start);
            start = i;
        }
    return runs;
}

TYPED_TEST(Blink, AlternatesEveryThreeTenthsStopsAtTimeScaleZeroAndRestartsDrawn) {
    BlinkRig<typename TypeParam::first_type, typename TypeParam::second_type> rig;
    // Drawn first; each half lasts 0.3 s, ended by the first frame of 0.02 s at or after it.
    const std::string trace = rig.Trace(120);
    EXPECT_EQ(trace.front(), '#') << trace;
    const auto runs = Runs(trace);
    EXPECT_GE(runs.size(), 5u) << trace;
    for (std::size_t r : runs) EXPECT_TRUE(r == 15 || r == 16) << trace;
    // Paused in either half: it keeps the state it has.
    for (const bool drawn : {true, false}) {
        for (int i = 0; i < 20 && rig.widget->enabled != drawn; ++i) rig.Trace(1);
        ASSERT_EQ(rig.widget->enabled, drawn);
        Time::SetTimeScale(0);
        EXPECT_EQ(rig.Trace(25), std::string(25, drawn ? '#' : '.'));
        Time::SetTimeScale(1);
    }
    ASSERT_FALSE(rig.widget->enabled);
    // Hidden when deactivated: stays hidden, and shows at once when activated again.
    rig.obj->SetActive(false);
    EXPECT_EQ(rig.Trace(5), ".....");
    rig.obj->SetActive(true);
    EXPECT_TRUE(rig.widget->enabled);
}

}  // namespace
}  // namespace kh::test
