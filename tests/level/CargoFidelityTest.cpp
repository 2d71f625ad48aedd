#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "level/CrateController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "support/SceneRig.h"

namespace {

using kh::Vector3;
using kh::test::SceneRig;

// The course, north from the start, then east: a 15% hill (up and down), a kicker across the
// road (a bump that throws the truck), a right-hand curve banked into its turn, a ramp.
enum Situation { kGrade, kBump, kCurve, kRamp, kSituations };
const char* const kSituationNames[] = {"grade", "bump", "banked curve", "ramp landing"};

Situation Where(const Vector3& p) {
    if (p.z < 130) return kGrade;
    if (p.z < 175 && p.x < 102) return kBump;
    return p.x < 200 ? kCurve : kRamp;
}

kh::content::SceneDesign Course(GOODS_TYPES kind) {
    kh::content::SceneDesign d;
    d.scene = "TestDrivingScene";
    d.ranksList = {2, 3, 4, 5, 6};
    d.terrain.origin = {0, 0, -100};
    d.terrain.columns = 100;
    d.terrain.rows = 120;
    d.terrain.hills.push_back({{100, 0, 70}, {100, 0, 70}, 4.5f, 45});
    kh::content::LevelDesign l;
    l.number = 1;
    l.MissionInfo = "the fidelity course";
    l.time = 300;
    l.goodType = kind;
    l.start = {{100, 0, 0}, 0};
    l.checkpoints = {{{100, 0, 20}, 0}, {{100, 0, 120}, 0}, {{100, 0, 170}, 0}, {{140, 0, 215}, 0}, {{200, 0, 220}, 0}};
    l.finish = {{320, 0, 220}, 0};
    l.ramps.push_back({{100, 0, 140}, {14, 0.3f, 2}, 0, 16, 60});  // the kicker
    l.ramps.push_back({{215, 0, 220}, {8, 0.4f, 8}, 90, 12, 60});  // the ramp
    d.levels.push_back(l);
    d.terrain.Raise();
    kh::content::Shape(d);
    return d;
}

struct Pace {
    const char* name;
    float straight, curve;  // km/h
};
const Pace kCareful{"careful", 15, 15}, kReckless{"reckless", 60, 45};

struct Loss {
    float seconds;
    float along;  // metres the truck had driven
};

struct Trip {
    std::array<std::vector<Loss>, kSituations> lost;
    std::array<int, kSituations> moved{};  // pieces first shifted 0.25 m on the bed there
    float tilt = 0;                        // the truck's most, degrees
    float travelled = 0;
    int pieces = 0;
    int ridersAtStart = 0;  // bodies riding the truck as it set off
    int Lost() const {
        int n = 0;
        for (const auto& l : lost) n += static_cast<int>(l.size());
        return n;
    }
};

// One drive of the course with a load of `kind`, riders on or off. The driver is a script of
// the truck's pose alone: it steers for the road a few metres ahead and holds the pace's speed
// for the stretch (full gas below it, brakes well above it), stopping at the road's end. A piece
// is lost once it is off the bed: beside the rails, behind the tail or under the bed's floor.
Trip Drive(GOODS_TYPES kind, bool riding, const Pace& pace) {
    SceneRig rig;
    kh::PhysicsWorld::Current()->SetRiding(riding);
    const auto design = Course(kind);
    rig.Load(design, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.StepFor(5, 0.02);  // the drop at spawn and the countdown
    Trip trip;
    // A piece on the ground resets nothing now (as in free drive): only where the pieces go counts.
    MConstants::CurrentGameMode = GAME_MODES::FREE;
    trip.ridersAtStart = kh::PhysicsWorld::Current()->riders();
    const auto& road = design.levels[0].road;
    const auto pieces = kh::GameObject::FindObjectsOfType<CrateController>();
    trip.pieces = static_cast<int>(pieces.size());
    std::vector<bool> gone(pieces.size(), false), shifted(pieces.size(), false);
    std::vector<Vector3> placed;
    for (auto* piece : pieces)
        placed.push_back(rig.truck().transform().InverseTransformPoint(piece->transform().position()));
    auto& buttons = *kh::MobileDrivingButtons::instance;
    const kh::Transform& t = rig.truck().transform();
    Vector3 last = t.position();
    for (int step = 0; step < 7000; ++step) {
        const Vector3 p = t.position();
        const std::size_t k = road.Nearest(p.x, p.z);
        if (k + 25 >= road.sections.size() && rig.truckController().speedKmh() < 1) break;
        Vector3 to = road.sections[std::min(k + 3, road.sections.size() - 1)].centre - p;
        to.y = 0;
        to = to.normalized();
        const Vector3 ahead = t.forward();
        buttons.steer =
            std::clamp(2.5f * std::atan2(Vector3::Cross(ahead, to).y, Vector3::Dot(ahead, to)), -1.0f, 1.0f);
        const float target = k + 25 >= road.sections.size() ? 0 : Where(p) == kCurve ? pace.curve : pace.straight;
        const float v = rig.truckController().speedKmh();
        buttons.gas = v < target - 1 ? 1.0f : v < target ? 0.3f : 0;
        buttons.brake = v > target + 3 ? 0.5f : 0;
        rig.engine.StepFor(0.02, 0.02);
        trip.travelled += Vector3::Distance(last, t.position());
        last = t.position();
        trip.tilt = std::max(trip.tilt, std::acos(std::clamp(t.up().y, -1.0f, 1.0f)) * kh::Mathf::Rad2Deg);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (gone[i]) continue;
            const Vector3 on = t.InverseTransformPoint(pieces[i]->transform().position());
            if (!shifted[i] && Vector3::Distance(on, placed[i]) > 0.25f) {
                shifted[i] = true;
                ++trip.moved[Where(t.position())];
            }
            if (std::fabs(on.x) > 1.6f || on.z < -3.5f || on.y < 0.5f) {
                gone[i] = true;
                trip.lost[Where(t.position())].push_back({static_cast<float>(step) * 0.02f, trip.travelled});
            }
        }
    }
    buttons.gas = buttons.brake = buttons.steer = 0;
    return trip;
}

class CargoFidelity : public ::testing::TestWithParam<GOODS_TYPES> {};

// The riders' shortcut against the full solve, for one cargo kind: the same drive of the course
// twice, once with resting pieces riding and once with every piece in the solver. A careful
// drive keeps every piece both ways; a reckless one loses, in each situation, as many pieces
// both ways within one, the first of them within 1 s and 15 m of the road of each other. (Where
// a piece goes once it is thrown is chaos: which of a row goes first, and when to a step, is not
// asked.) The row printed is the table: pieces lost riding / in the full solve, and pieces moved
// 0.25 m on the bed (Bullet's full solve lets a stacked piece creep on a climb under far less
// than its friction; riding holds it, and neither loses it).
TEST_P(CargoFidelity, RidingLosesThePiecesTheFullSolveLosesWhereAndWhenItLosesThem) {
    for (const Pace& pace : {kCareful, kReckless}) {
        SCOPED_TRACE(pace.name);
        const Trip riding = Drive(GetParam(), true, pace), full = Drive(GetParam(), false, pace);
        ASSERT_GT(riding.pieces, 0);
        EXPECT_EQ(riding.ridersAtStart, riding.pieces) << "the load at rest rides";
        EXPECT_EQ(full.ridersAtStart, 0);
        for (const Trip* trip : {&riding, &full}) {
            EXPECT_GT(trip->travelled, 370) << "the whole course";
            EXPECT_LT(trip->tilt, 40) << "the truck keeps its wheels";
        }
        // The table's row, riding against the full solve: pieces lost in each situation.
        std::string row = std::string(pace.name) + ", kind " + std::to_string(static_cast<int>(GetParam())) + ":";
        for (int s = 0; s < kSituations; ++s)
            row += std::string(" ") + kSituationNames[s] + " " + std::to_string(riding.lost[s].size()) + "/" +
                   std::to_string(full.lost[s].size()) + " (moved " + std::to_string(riding.moved[s]) + "/" +
                   std::to_string(full.moved[s]) + ")";
        std::printf("%s\n", row.c_str());
        for (int s = 0; s < kSituations; ++s) {
            SCOPED_TRACE(kSituationNames[s]);
            const auto& a = riding.lost[s];
            const auto& b = full.lost[s];
            if (&pace == &kCareful) {
                EXPECT_TRUE(a.empty() && b.empty()) << a.size() << " riding, " << b.size() << " in the full solve";
                continue;
            }
            EXPECT_LE(std::abs(static_cast<int>(a.size()) - static_cast<int>(b.size())), 1)
                << a.size() << " riding, " << b.size() << " in the full solve";
            if (a.empty() || b.empty()) continue;
            EXPECT_NEAR(a.front().seconds, b.front().seconds, 1);
            EXPECT_NEAR(a.front().along, b.front().along, 15);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CargoFidelity, ::testing::ValuesIn(kh::test::kPieceKinds),
                         [](const ::testing::TestParamInfo<GOODS_TYPES>& i) {
                             return "kind_" + std::to_string(static_cast<int>(i.param));
                         });

// A reckless drive does lose pieces: the table above compares more than two loads kept.
TEST(CargoFidelity, AFullSolveOfTheRecklessDriveLosesPieces) {
    int lost = 0;
    for (GOODS_TYPES kind : kh::test::kPieceKinds) lost += Drive(kind, false, kReckless).Lost();
    EXPECT_GT(lost, 0);
}

}  // namespace
