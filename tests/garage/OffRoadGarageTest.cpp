#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "garage/GarageRig.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "platform/SceneManager.h"

namespace kh::test {
namespace {

// The menu scene in its off-road variant with three showroom trucks.
struct OffRoadRig : GarageRig {
    // The base is told not to open the garage, since its constructor runs before this body and
    // would open the scene before this design is registered. The lambda shares ownership of the
    // design, which must outlive the constructor.
    OffRoadRig() : GarageRig(false) {
        auto design = std::make_shared<content::MenuDesign>(content::LoadMenuDesign());
        design->garage.offRoad = true;
        design->garage.trucks.resize(3);
        SceneRegistry::Register(MConstants::MenuScene, [design] { content::BuildMenuScene(*design); });
    }
    VehicleMenuManagerOffRoad& offRoad() { return Checked(nav().menusList.at(3)->GetComponent<VehicleMenuManagerOffRoad>()); }
};

TEST(VehicleMenuManagerOffRoad, NeverOpensOnALockedTruck) {
    OffRoadRig rig;
    rig.Open();
    // The profile is changed after the scene opens but before the taps that enter the garage, so
    // the garage meets a locked selection and falls back to the last unlocked truck, 2.
    rig.profile().CarsList[1].isLocked = false;
    rig.profile().LastUnlockedVehicle = 2;
    rig.profile().CurrentSelectedVehicle = 3;  // locked
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    rig.Tap("Level1");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    EXPECT_EQ(rig.offRoad().shownCar(), 2);
    EXPECT_TRUE(rig.Truck(2).activeSelf());
    EXPECT_FALSE(rig.Truck(3).activeSelf());
    EXPECT_TRUE(rig.Shown("PlayButton"));
    EXPECT_FALSE(rig.Shown("BuyButton"));
}

TEST(VehicleMenuManagerOffRoad, ASelectionPastTheTrucksOpensOnTheLastBought) {
    for (const std::int32_t selected : {0, 4, std::numeric_limits<std::int32_t>::min()}) {
        OffRoadRig rig;
        rig.Open();
        rig.profile().CarsList[1].isLocked = false;
        rig.profile().LastUnlockedVehicle = 2;
        rig.profile().CurrentSelectedVehicle = selected;
        rig.OpenGarage();
        EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2) << selected;
        EXPECT_TRUE(rig.Truck(2).activeSelf()) << selected;
        EXPECT_TRUE(rig.Shown("PlayButton")) << selected;
    }
}

// Only an owned truck is ever recorded as the last owned one or opened on: not one browsed
// past, nor one a file names as the last owned while it is locked.
TEST(VehicleMenuManagerOffRoad, OpensOnAnOwnedTruckAfterBrowsingPastLockedOnesOrFromAFileNamingALockedOne) {
    struct Case {
        const char* name;
        int lastUnlocked;  // as the file has it
        bool browsePast;   // to trucks 2 and 3 (locked), then out and back in
    };
    for (const Case c :
         {Case{"browsed past locked trucks", 1, true}, Case{"the file names a locked truck", 3, false}}) {
        OffRoadRig rig;
        rig.Open();
        rig.profile().LastUnlockedVehicle = c.lastUnlocked;
        rig.profile().CurrentSelectedVehicle = 2;  // locked
        rig.OpenGarage();
        if (c.browsePast) {
            for (int i = 0; i < 2; ++i) {
                rig.Tap("NextButton");
                rig.Run(0.3);
            }
            ASSERT_EQ(rig.profile().CurrentSelectedVehicle, 3) << c.name;
            EXPECT_EQ(rig.profile().LastUnlockedVehicle, 1) << c.name;
            rig.Tap("BackButton");
            rig.Tap("Level1");
        }
        EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 1) << c.name;
        EXPECT_EQ(rig.profile().LastUnlockedVehicle, 1) << c.name;
        EXPECT_TRUE(rig.Truck(1).activeSelf()) << c.name;
        EXPECT_TRUE(rig.Shown("PlayButton")) << c.name;
        EXPECT_FALSE(rig.Shown("BuyButton")) << c.name;
    }
}

TEST(VehicleMenuManagerOffRoad, WrapsAtItsOwnTruckCountAndRaisesEachShownTruck) {
    OffRoadRig rig;
    rig.OpenGarage();
    // The height is taken before truck 3 is first shown. The raises add up: 0.2 after the first
    // showing, 0.4 after the second.
    const float y = rig.Truck(3).transform().position().y;
    rig.Tap("PreviousButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 3);
    EXPECT_TRUE(rig.Truck(3).activeSelf());
    EXPECT_FALSE(rig.Truck(1).activeSelf());
    EXPECT_NEAR(rig.Truck(3).transform().position().y, y + 0.2f, 1e-5f);
    EXPECT_TRUE(rig.Shown("BuyButton"));
    EXPECT_EQ(rig.Text("BuyPrice"), "6000");
    // Locked for 0.25 s after a forward press, 0.2 s after a backward one.
    rig.Run(0.2);
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 1);
    // This press follows the last one with no time between, so the lock swallows it and truck 1
    // stays selected.
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 1);
    rig.Run(0.3);
    rig.Tap("NextButton");
    rig.Run(0.3);
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 3);
    EXPECT_NEAR(rig.Truck(3).transform().position().y, y + 0.4f, 1e-5f);
}

// A forward press locks browsing for 0.25 s, a backward one for 0.2 s: a press just before
// the end is ignored, one just after is taken.
TEST(VehicleMenuManagerOffRoad, ForwardLocksBrowsingForAQuarterSecondBackwardForAFifth) {
    struct Case {
        const char* button;
        double ignoredAt, takenAt;  // seconds after the first press
    };
    for (const Case c : {Case{"NextButton", 0.22, 0.26}, Case{"PreviousButton", 0.18, 0.22}}) {
        OffRoadRig rig;
        rig.OpenGarage();
        rig.Tap(c.button);
        const int first = rig.profile().CurrentSelectedVehicle;
        rig.Run(c.ignoredAt - 0.02);
        rig.Tap(c.button);
        EXPECT_EQ(rig.profile().CurrentSelectedVehicle, first) << c.button;
        rig.Run(c.takenAt - c.ignoredAt - 0.02);
        rig.Tap(c.button);
        EXPECT_NE(rig.profile().CurrentSelectedVehicle, first) << c.button;
    }
}

// Closing hides the shown truck where it stands; unlike the truck garage, opening again keeps
// a browse lock still held.
TEST(VehicleMenuManagerOffRoad, ClosingHidesTheShownTruckInPlaceAndReopeningKeepsTheLock) {
    OffRoadRig rig;
    rig.OpenGarage();
    rig.profile().CarsList[1].isLocked = false;  // so it reopens on the truck it closed on
    const Vector3 at = rig.Truck(1).transform().position();
    rig.Tap("BackButton");
    EXPECT_FALSE(rig.Truck(1).activeSelf());
    EXPECT_EQ(rig.Truck(1).transform().position(), at);
    rig.Tap("Level1");
    ASSERT_TRUE(rig.Truck(1).activeSelf());
    rig.Tap("NextButton");
    ASSERT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    rig.Tap("BackButton");
    rig.Tap("Level1");
    ASSERT_EQ(rig.offRoad().shownCar(), 2);
    rig.Tap("NextButton");  // 0.06 s after the last press
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
}

TEST(VehicleMenuManagerOffRoad, ShowingAnOwnedTruckRecordsItAndBuyingSavesAndClearsDoubleCoins) {
    OffRoadRig rig;
    rig.OpenGarage();
    // Truck 2 costs 2500, which leaves 100.
    rig.profile().PlayerGold = 2600;
    rig.Tap("NextButton");
    rig.Tap("BuyButton");
    rig.Tap("ConfirmButton");
    EXPECT_EQ(rig.saved().PlayerGold, 100);
    EXPECT_FALSE(rig.saved().CarsList[1].isLocked);
    EXPECT_EQ(rig.profile().LastUnlockedVehicle, 2);
    EXPECT_TRUE(rig.Shown("PlayButton"));
    AdsManager::IsDoubleCoin = true;
    rig.Tap("FreeCoinsButton");
    EXPECT_FALSE(AdsManager::IsDoubleCoin);
    EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), 1);
}

}  // namespace
}  // namespace kh::test
