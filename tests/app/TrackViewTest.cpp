#include <gtest/gtest.h>

#include <algorithm>

#include "ViewModel.h"
#include "support/SceneRig.h"
#include "terminal/MapCells.h"

namespace {

using namespace kh;

// The front ends' map of a real scene shows the tyre tracks the truck leaves behind it.
TEST(TrackView, TheMapShowsTheTracksBehindTheDrivingTruck) {
    test::SceneRig rig;
    rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    MobileDrivingButtons::instance->gas = 0.6f;
    for (int i = 0; i < 150; ++i) rig.engine.Step(0.02);
    const auto view = app::BuildViewModel();
    EXPECT_GT(view.driving.tracks.size(), 400u) << "four wheels, a mark each step";
    const std::string cells = app::MapCells(view.driving, 48, 20, 2.0f, 2.0f);
    const auto tracks = std::count(cells.begin(), cells.end(), ',');
    EXPECT_GT(tracks, 3) << cells;
    // Under the truck's front wheels (a cell ahead of its middle) and behind it, never farther ahead.
    EXPECT_GE(cells.find(','), 48u * 9) << cells;
}

}  // namespace
