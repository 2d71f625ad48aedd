/*
 * Runs small scene components frame by frame in a headless engine and checks what they leave
 * behind: active flags, drawn state, rotation, the time scale and files on disk. The brake lamp
 * test loads a whole level through the scene rig, while the fixture's tests build only the objects
 * they need and step the engine themselves. Conditions are set between steps and read after the
 * next one, because the components act during a step. The time scale and the game-over flag are
 * shared by the whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "effects/Helper.h"
#include "effects/Rotator.h"
#include "effects/ScreenShotTaker.h"
#include "effects/SelfDecativator.h"
#include "effects/lightOnoff.h"
#include "level/CheckPointController.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "support/SceneRig.h"
#include "support/TempDir.h"

namespace {

using namespace kh;
namespace fs = std::filesystem;

// The lamps of the real truck follow its brake input: any press lights them (however gentle),
// only exactly 0 puts them out, and a held press never flickers.
TEST(BrakeLamps, LightAtAGentlePressAndGoOutOnlyAtExactlyZero) {
    test::SceneRig rig;
    rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    rig.engine.Step(0.02);
    GameObject* left = nullptr;
    for (auto& c : rig.truck().transform().children())
        if (c->gameObject().name == "BrakeLampLeft") left = &c->gameObject();
    ASSERT_NE(left, nullptr);
    auto& buttons = *MobileDrivingButtons::instance;
    EXPECT_FALSE(left->activeSelf()) << "off at the start";
    buttons.brake = 0.001f;
    int changes = 0;
    bool was = left->activeSelf();
    for (int i = 0; i < 20; ++i) {
        rig.engine.Step(0.02);
        // Counts every switch, not just the final state: off to on once gives 1, while a single
        // flicker during the 20 held frames would raise it to 3 and still end lit.
        changes += left->activeSelf() != was;
        was = left->activeSelf();
    }
    EXPECT_TRUE(left->activeSelf());
    EXPECT_EQ(changes, 1) << "lit once and held";
    buttons.brake = 0.0f;
    rig.engine.Step(0.02);
    EXPECT_FALSE(left->activeSelf());
    buttons.brake = 0.5f;
    rig.engine.Step(0.02);
    EXPECT_TRUE(left->activeSelf()) << "lit again at the next press";
}

// Each test gets a fresh engine, advanced in frames of 0.02 s unless the test steps it directly.
struct Helpers : ::testing::Test {
    Engine engine;
    void Run(float seconds) {
        // Rounded rather than truncated, since a float quotient can fall just under a whole
        // number: 0.26 / 0.02 must give 13 frames, not 12.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.Step(0.02);
    }
};

TEST_F(Helpers, ABlinkingLampIsOnHalfASecondThenOffHalfASecond) {
    GameObject* lamp = nullptr;
    engine.Build([&] {
        auto& o = GameObject::Create("Beacon");
        lamp = &GameObject::Create("Lamp", &o.transform());
        // Starts off, so finding it lit in phase 0 proves that the blinker switched it on.
        lamp->SetActive(false);
        auto& blink = o.AddComponent<lightOnoff>();
        blink.Lights = lamp;
        blink.OnOffTime = 0.5f;
    });
    // 13 frames land near the middle of the first half second. With 25 more per phase, the samples
    // fall at 0.26, 0.76, 1.26 and 1.76 s, far enough from each switch that a frame's delay does
    // not matter.
    Run(0.26f);
    // Sampled mid-phase, four phases long.
    for (int phase = 0; phase < 4; ++phase) {
        EXPECT_EQ(lamp->activeSelf(), phase % 2 == 0) << "phase " << phase;
        Run(0.5f);
    }
}

TEST_F(Helpers, TheGuideArrowHidesWithinItsDistanceAndStaysHiddenWhileStillTurning) {
    GameObject *arrow = nullptr, *first = nullptr, *second = nullptr;
    CheckPointController* cpc = nullptr;
    MeshRenderer* mesh = nullptr;
    engine.Build([&] {
        cpc = &GameObject::Create("CheckPointController").AddComponent<CheckPointController>();
        first = &GameObject::Create("First");
        first->transform().SetPosition({0, 0, 50});
        second = &GameObject::Create("Second");
        second->transform().SetPosition({60, 0, 0});
        arrow = &GameObject::Create("GuideArrow");
        mesh = &arrow->AddComponent<MeshRenderer>();
        arrow->AddComponent<Helper>().DistanceToHide = 20;
        cpc->targetCheckPoint = first;
    });
    engine.Step(0.02);
    EXPECT_TRUE(mesh->enabled);
    EXPECT_NEAR(arrow->transform().forward().z, 1, 1e-4) << "points at the first checkpoint";
    // The first checkpoint is at z = 50, so z = 29.5 leaves 20.5 and z = 30 leaves exactly 20.
    // Together the two positions pin the limit as inclusive.
    arrow->transform().SetPosition({0, 0, 29.5f});
    engine.Step(0.02);
    EXPECT_TRUE(mesh->enabled) << "20.5 away";
    arrow->transform().SetPosition({0, 0, 30});
    engine.Step(0.02);
    EXPECT_FALSE(mesh->enabled) << "exactly 20 away";
    // The second checkpoint is 60 from the arrow's new place, well beyond the hiding distance, so
    // distance alone would allow drawing. Only the mesh is off: the object is still active and
    // keeps turning.
    cpc->targetCheckPoint = second;
    arrow->transform().SetPosition({0, 0, 0});
    engine.Step(0.02);
    EXPECT_FALSE(mesh->enabled) << "nothing draws it again";
    EXPECT_NEAR(arrow->transform().forward().x, 1, 1e-4) << "turned to the second checkpoint";
    // Raised for a single frame and lowered before the check, so that no later test starts with
    // its run already over.
    MConstants::isGameOver = true;
    engine.Step(0.02);
    MConstants::isGameOver = false;
    EXPECT_FALSE(arrow->activeSelf()) << "gone with the run";
}

// Without a checkpoint controller the arrow does nothing at all, not even at the end of a run.
TEST_F(Helpers, TheGuideArrowWithoutACheckpointControllerDoesNothing) {
    GameObject* arrow = nullptr;
    engine.Build([&] {
        arrow = &GameObject::Create("GuideArrow");
        arrow->transform().SetRotation(Quaternion::Euler(30, 45, 10));
        arrow->AddComponent<Helper>();
    });
    // Both axes are compared because forward alone would miss a roll: turning about the forward
    // axis changes only up.
    const Vector3 forward = arrow->transform().forward(), up = arrow->transform().up();
    engine.Step(0.02);
    MConstants::isGameOver = true;
    engine.Step(0.02);
    MConstants::isGameOver = false;
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_LT(Vector3::Distance(arrow->transform().forward(), forward), 1e-6f) << "not leveled";
    EXPECT_LT(Vector3::Distance(arrow->transform().up(), up), 1e-6f) << "not leveled";
}

// With nothing to point at the arrow only levels itself about its heading, and skips that
// while nothing it reads has turned: a turn of its own or of the follower it rides on must
// still be leveled on the next frame.
TEST_F(Helpers, TheGuideArrowWithoutATargetLevelsAfterEveryTurnOfItselfOrItsCarrier) {
    GameObject *carrier = nullptr, *arrow = nullptr;
    engine.Build([&] {
        GameObject::Create("CheckPointController").AddComponent<CheckPointController>();
        carrier = &GameObject::Create("PlayerFollower");
        arrow = &GameObject::Create("GuideArrow", &carrier->transform());
        arrow->AddComponent<Helper>();
    });
    // One frame: the arrow ends level, keeping the heading it had before.
    auto stepLevels = [&](const char* when) {
        // The heading is the yaw about y, atan2(x, z), read before the step so that leveling may
        // remove the pitch but not swing the arrow sideways. On frames where nothing turned, the
        // same check catches drift.
        const Vector3 before = arrow->transform().forward();
        engine.Step(0.02);
        const Vector3 f = arrow->transform().forward();
        EXPECT_NEAR(f.y, 0, 1e-5) << when;
        EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(before.x, before.z), 1e-5) << when;
    };
    stepLevels("level from the start");
    stepLevels("held");
    // Turning the carrier changes the arrow's world direction but not its local rotation, so
    // watching the local rotation alone would miss this turn.
    carrier->transform().SetRotation(Quaternion::Euler(-20, 0, 35));
    stepLevels("the carrier turned");
    // Several still frames let the skipping settle in before the next turn has to break it.
    for (int i = 0; i < 5; ++i) stepLevels("held again");
    arrow->transform().SetRotation(Quaternion::Euler(30, 45, 10));
    stepLevels("its own turn");
    for (int i = 0; i < 5; ++i) stepLevels("held again");
    carrier->transform().SetRotation(Quaternion::Euler(10, 80, 0));
    stepLevels("the carrier turned again");
}

// The rotator swings _Angle degrees either way about z, back at 0 after π × _Period seconds
// of scaled time; paused, it holds still.
TEST_F(Helpers, TheRotatorSwingsItsAngleEitherWayBackAtZeroAfterPiPeriodsAndHoldsWhenPaused) {
    struct Case {
        float angle, period;
    };
    // Different angles and periods, so that mixing up the two fields or ignoring one fails. The
    // engine's clock runs on between the cases, so the second rotator must count from its own
    // start, not from the engine's.
    for (const Case c : {Case{10, 1}, Case{30, 0.5f}}) {
        GameObject* hook = nullptr;
        engine.Build([&] {
            hook = &GameObject::Create("Hook");
            auto& r = hook->AddComponent<Rotator>();
            r._Angle = c.angle;
            r._Period = c.period;
        });
        // z angle as a signed number of degrees.
        auto angle = [&] {
            // A turn of a degrees about z takes up to (-sin a, cos a), so atan2(-x, y) gives a
            // back with its sign: at 10 degrees up is about (-0.17, 0.98), which yields 10.
            const Vector3 up = hook->transform().localRotation * Vector3::up();
            return std::atan2(-up.x, up.y) * Mathf::Rad2Deg;
        };
        const double half = 3.14159265 * c.period;
        float low = 0, high = 0;
        double t = 0;
        // Frames of 1 ms keep the overshoot small: for a period of 0.5, half is about 1.5708 s and
        // the loop ends at 1.571. The peak in high must come within this first half, so the swing
        // has to start towards positive angles.
        while (t < half - 1e-6) {
            engine.Step(0.001);
            t += 0.001;
            low = std::min(low, angle()), high = std::max(high, angle());
        }
        EXPECT_NEAR(high, c.angle, 0.01) << c.period;
        EXPECT_NEAR(angle(), 0, 0.05) << "back at 0 after pi periods, " << c.period;
        while (t < 2 * half) {
            engine.Step(0.001);
            t += 0.001;
            low = std::min(low, angle());
        }
        EXPECT_NEAR(low, -c.angle, 0.01) << c.period;
        // Moves off the zero crossing first; otherwise a rotator that fell back to 0 when paused
        // would pass as holding still.
        engine.Step(0.1);
        const float held = angle();
        Time::SetTimeScale(0);
        for (int i = 0; i < 5; ++i) engine.Step(0.1);
        Time::SetTimeScale(1);
        EXPECT_FLOAT_EQ(angle(), held) << "paused, " << c.period;
        // The engine outlives the loop pass, so the finished hook is removed before the next case
        // adds its own.
        GameObject::Destroy(*hook);
    }
}

TEST_F(Helpers, ASelfDeactivatorSchedulesAFreshDelayEachTimeItIsActivated) {
    GameObject* banner = nullptr;
    engine.Build([&] {
        banner = &GameObject::Create("Banner");
        banner->AddComponent<SelfDecativator>().deactiveTime = 1;
    });
    Run(0.9f);
    EXPECT_TRUE(banner->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(banner->activeSelf());
    // Spends half a second inactive before the new activation. A delay scheduled only once would
    // already be used up, and the banner would then stay on past the last check.
    Run(0.5f);
    banner->SetActive(true);
    Run(0.9f);
    EXPECT_TRUE(banner->activeSelf()) << "a full second from the new activation";
    Run(0.2f);
    EXPECT_FALSE(banner->activeSelf());
}

// Lists one folder without descending into subfolders, and throws if the folder does not exist.
std::vector<fs::path> Pngs(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") out.push_back(e.path());
    return out;
}

TEST_F(Helpers, TheScreenshotKeysActOnTheFirstKeyOfAFrameAndShotsLandInTheDataFolder) {
    test::TempDir root;
    const std::string data = root.file("data");
    // Created up front because listing a missing folder would throw, and the folder is listed
    // before any shot is taken.
    fs::create_directory(data);
    engine.app().persistentDataPath = data;
    engine.Build([&] { GameObject::Create("Dev").AddComponent<ScreenShotTaker>(); });
    engine.Step(0.02);
    engine.input().Press(KeyCode::P);
    // Both keys go down before the same step, so the frame sees them together and the order of the
    // checks decides.
    engine.input().Press(KeyCode::S);
    engine.Step(0.02);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    EXPECT_TRUE(Pngs(data).empty()) << "P came first: no screenshot";
    engine.input().Release(KeyCode::P);
    engine.input().Release(KeyCode::S);
    engine.input().Press(KeyCode::R);
    engine.Step(0.02);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    engine.input().Release(KeyCode::R);
    engine.input().Press(KeyCode::S);
    engine.Step(0.02);
    const auto shots = Pngs(data);
    ASSERT_EQ(shots.size(), 1u);
    // The listing is not recursive, so the shot inside the data folder does not count here.
    EXPECT_TRUE(Pngs(root.path()).empty()) << "inside the data folder, not beside it";
    // "yyyy-MM-dd_HH-mm-ss.png", and a PNG four times the picture's base size.
    EXPECT_EQ(shots[0].filename().string().size(), std::string("2026-01-02_03-04-05.png").size());
    std::ifstream in(shots[0], std::ios::binary);
    // 24 bytes reach just far enough: the 8-byte signature with "PNG" at bytes 1 to 3, the first
    // chunk's length and type, then the width at 16 and the height at 20.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    // PNG stores its integers with the highest byte first: a width of 960 is 00 00 03 C0, so 3 ×
    // 256 + 192.
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    // The base picture is 1920 / 8 = 240 by 1080 / 8 = 135, which makes the file 960 by 540.
    EXPECT_EQ(be32(16), 1920 / 8 * 4);
    EXPECT_EQ(be32(20), 1080 / 8 * 4);
}

TEST(ScreenShotPath, IsTheDataFolderThenTheLocalDateAndTime) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so this is 2 January 2026, 03:04:05. The -1
    // leaves it to mktime to find out whether daylight saving applies.
    t.tm_year = 2026 - 1900, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5, t.tm_isdst = -1;
    // mktime reads the fields as local time, so the expected name holds in whichever time zone the
    // test runs.
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&t));
    EXPECT_EQ(ScreenShotTaker::ShotPath("/data", at), "/data/2026-01-02_03-04-05.png");
}

}  // namespace
