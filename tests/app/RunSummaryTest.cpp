#include <gtest/gtest.h>

#include <string>

#include "RunWatcher.h"
#include "level/CrateController.h"
#include "support/SceneRig.h"

namespace {

// A won run names the pieces delivered out of the pieces loaded, and says when some were lost.
TEST(RunSummary, AWinNamesThePiecesDeliveredAndSaysWhenSomeWereLost) {
    const struct {
        int lost;
        const char* ending;
    } cases[] = {{0, "delivered"}, {2, "delivered 4 of 6 pieces"}, {6, "reached the finish, the load lost"}};
    for (const auto& c : cases) {
        kh::test::SceneRig rig;
        rig.LoadLevels({kh::test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        kh::app::RunWatcher watcher([](const std::string&) {});
        rig.PressStart();
        for (int i = 0; i < 100; ++i) {
            rig.engine.Step(0.02);
            watcher.Observe();
        }
        auto pieces = kh::GameObject::FindObjectsOfType<CrateController>();
        ASSERT_EQ(pieces.size(), 6u);
        // Lost on the way: gone from the truck (as a reset takes them) before the finish.
        for (int i = 0; i < c.lost; ++i) pieces[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
        rig.hud().GameComplete();
        for (int i = 0; i < 150 && !watcher.Observe(); ++i) rig.engine.Step(0.02);
        const auto s = watcher.Summary("level", 1, 1);
        EXPECT_TRUE(s.won) << c.lost;
        EXPECT_EQ(s.piecesLoaded, 6) << c.lost;
        EXPECT_EQ(s.piecesDelivered, 6 - c.lost) << c.lost;
        EXPECT_EQ(s.ending, c.ending) << c.lost;
    }
}

}  // namespace
