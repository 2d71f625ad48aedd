#include <gtest/gtest.h>

#include <algorithm>

#include "KeyboardDriver.h"
#include "support/SceneRig.h"

namespace {

using namespace kh;
using kh::app::GuideText;
using kh::app::TopDownView;

int Count(const std::string& view, char c) { return static_cast<int>(std::count(view.begin(), view.end(), c)); }

// The terminal's map of a real scene: a pond and a rock beside the road, a traffic car on its
// side road, and the tracks the truck leaves once it drives.
TEST(TopDownView, ShowsWaterRocksRoadTrafficAndTheTruckTracks) {
    test::SceneRig rig;
    auto level = test::StraightLevel(1);
    level.water.push_back({{130, 0.02f, 40}, {20, 1.5f, 20}, 0});
    level.rocks.push_back({{80, 1.5f, 40}, {6, 3, 10}, 0});
    level.traffic.push_back({{90, 0, 30}, 270});
    rig.LoadLevels({level}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    MobileDrivingButtons::instance->gas = 0.6f;
    for (int i = 0; i < 150; ++i) rig.engine.Step(0.02);
    const std::string view = TopDownView(48, 20, 5.0f);
    ASSERT_FALSE(view.empty());
    EXPECT_GT(Count(view, '~'), 4) << view;
    EXPECT_GT(Count(view, '#'), 0) << view;
    EXPECT_GT(Count(view, ' '), 10) << "the road\n" << view;
    EXPECT_GT(Count(view, '.'), 100) << "the Land about it\n" << view;
    EXPECT_GT(Count(view, 'T'), 0) << view;
    EXPECT_GT(Count(view, ','), 2) << "tyre tracks behind the truck\n" << view;
    EXPECT_EQ(GuideText().rfind("   guide N ", 0), 0u) << GuideText();
}

}  // namespace
