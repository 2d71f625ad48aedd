/*
 * Checks how wheels lay skid marks and how the manager stores them. Each wheel keeps the index of
 * its last mark and each mark the index of the one before, so a track is a chain read backwards
 * from the wheel. The tests cover wheels with no manager, the four wheels of a settled truck, and
 * the manager alone with three slots, where old marks get overwritten.
 */
#include <gtest/gtest.h>

#include <set>

#include "effects/CustomSkidMarks.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/Skidmarks.h"
#include "support/SceneRig.h"

namespace {

using namespace kh;

int CountStartingWith(const LogCapture& log, std::string_view prefix) {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.starts_with(prefix);
    return n;
}

TEST(SkidMarks, WithoutAManagerEachWheelLogsOnceAndNeverMarks) {
    Engine engine;
    // Capturing starts before the scene is built, so a message logged while the wheels are being
    // created is counted too.
    LogCapture log;
    std::vector<CustomSkidMarks*> wheels;
    engine.Build([&] {
        for (const char* name : {"Wheel_L", "Wheel_R"}) {
            auto& o = GameObject::Create(name);
            o.AddComponent<WheelCollider>();
            wheels.push_back(&o.AddComponent<CustomSkidMarks>());
        }
    });
    // Ten steps but two expected lines, one per wheel, show that the message is not repeated each
    // frame.
    for (int i = 0; i < 10; ++i) engine.Step(0.02);
    EXPECT_EQ(CountStartingWith(log, "No skidmarks object found. Skidmarks will not be drawn"), 2);
    EXPECT_EQ(CountStartingWith(log, "Point "), 0);
    for (auto* w : wheels) EXPECT_EQ(w->lastSkidmark, -1);
}

// The truck of a real scene, standing at its start behind the mission panel.
struct StandingTruck : ::testing::Test {
    test::SceneRig rig;
    Skidmarks* marks = nullptr;
    std::vector<CustomSkidMarks*> wheels;

    // The start button is not pressed, so the truck stays at its start. A failed ASSERT in here
    // also keeps the test body from running with missing marks or wheels.
    void SetUp() override {
        rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        for (int i = 0; i < 100; ++i) rig.engine.Step(0.02);  // settled on its springs
        marks = GameObject::FindObjectOfType<Skidmarks>();
        ASSERT_NE(marks, nullptr);
        wheels = rig.truck().GetComponentsInChildren<CustomSkidMarks>();
        ASSERT_EQ(wheels.size(), 4u);
    }
};

TEST_F(StandingTruck, EveryWheelAddsAMarkEachStepInThePlaceOfItsLastAtIntensityPointNine) {
    // Created after SetUp, so the settling steps are not counted and 3 steps times 4 wheels give
    // the 12 lines expected at the end.
    LogCapture log;
    for (int step = 0; step < 3; ++step) {
        std::vector<int> before;
        // Taken before the step, because each new mark must name this index as its previous one.
        for (auto* w : wheels) before.push_back(w->lastSkidmark);
        const auto added = marks->added();
        rig.engine.Step(0.02);
        EXPECT_EQ(marks->added(), added + 4);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const auto& m = marks->marks().at(static_cast<std::size_t>(wheels[i]->lastSkidmark));
            EXPECT_EQ(m.previous, before[i]);
            EXPECT_TRUE(marks->JoinedToPrevious(wheels[i]->lastSkidmark));
            EXPECT_FLOAT_EQ(m.intensity, 0.9f);
            const auto& last = marks->marks().at(static_cast<std::size_t>(before[i]));
            EXPECT_NEAR(Vector3::Distance(m.position, last.position), 0, 1e-3) << "wheel " << i;
        }
    }
    EXPECT_EQ(CountStartingWith(log, "Point ("), 12) << "one line per wheel and step";
}

TEST_F(StandingTruck, EachWheelKeepsATrackOfItsOwn) {
    std::set<int> seen;
    for (auto* w : wheels) {
        // Back along the wheel's own chain over the steps it stood on the ground (before that it
        // dropped from the spawn height, in the air, where it marks nothing): none shared.
        int at = w->lastSkidmark, length = 0;
        while (at >= 0 && length < 50) {
            // insert reports false for an index already in the set, which catches two wheels
            // sharing a mark as well as a chain that loops back on itself.
            EXPECT_TRUE(seen.insert(at).second) << "mark " << at << " on two tracks";
            const auto& m = marks->marks().at(static_cast<std::size_t>(at));
            EXPECT_LT(Vector3::Distance(m.position, w->wheelCollider->transform().position()), 2.0f);
            at = m.previous;
            ++length;
        }
        EXPECT_EQ(length, 50);
    }
}

TEST(SkidMarks, TheManagerOverwritesItsOldestMarksAndDropsJoinsToThem) {
    Skidmarks marks(3);
    int last = -1;
    // Marks at x = 0, 1 and 2 fill slots 0, 1 and 2, and the one at x = 3 wraps round to slot 0.
    // Slot 1 still names slot 0 as its previous, but that now holds a newer mark, so the join must
    // be dropped.
    for (int i = 0; i < 4; ++i) last = marks.AddSkidMark({static_cast<float>(i), 0, 0}, Vector3::up(), 0.9f, last);
    EXPECT_EQ(last, 0) << "the fourth mark took the oldest slot";
    EXPECT_TRUE(marks.JoinedToPrevious(0));   // joined to the third
    EXPECT_TRUE(marks.JoinedToPrevious(2));   // the third to the second
    EXPECT_FALSE(marks.JoinedToPrevious(1));  // the second's first mark is gone
    EXPECT_EQ(marks.AddSkidMark({}, Vector3::up(), 0, last), -1) << "no strength, no mark";
    EXPECT_EQ(marks.AddSkidMark({}, Vector3::zero(), 0.9f, last), -1) << "no surface (a wheel in the air), no mark";
}

}  // namespace
