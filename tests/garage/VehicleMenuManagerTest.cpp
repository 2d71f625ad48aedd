#include <gtest/gtest.h>

#include "garage/GarageRig.h"
#include "platform/Animation.h"

namespace kh::test {
namespace {

using S = SubMenuNames;

TEST(VehicleMenuManager, OpensOnTheSelectedTruckWithItsButtonsPricesAndBars) {
    GarageRig rig;
    ASSERT_EQ(rig.nav().currentMenuName, MenuNames::VEHICLE_MENU);
    EXPECT_TRUE(rig.Truck(1).activeSelf());
    EXPECT_TRUE(Checked(rig.Truck(1).GetComponent<Animator>()).enabled);
    for (int n = 2; n <= 5; ++n) EXPECT_FALSE(rig.Truck(n).activeSelf()) << n;
    EXPECT_TRUE(rig.Shown("UpgradeButton"));
    EXPECT_FALSE(rig.Shown("BuyButton"));
    EXPECT_FALSE(rig.Shown("FullyUpgraded"));
    EXPECT_FALSE(rig.Shown("CarLock"));
    EXPECT_EQ(rig.Text("UpgradePrice"), "500");
}

// Speed 110 of 220: the bar of the value now is half full, the one after an upgrade 0.55.
TEST(VehicleMenuManager, BarsShowTheStatNowAtIndexOneAndAfterAnUpgradeElsewhere) {
    GarageRig rig;
    auto& car = rig.profile().CarsList[0];
    car.Speed = 110;
    car.Acceleration = 25;
    car.Control = 40;
    car.N2O = 100;
    rig.garage().refreshContent();
    struct Row {
        const char* name;
        std::vector<Ref<Image>>& bars;
        float now, next;
    };
    const Row rows[] = {{"speed", rig.garage().SpeedBars, 0.5f, 0.55f},
                        {"acceleration", rig.garage().AccBars, 0.5f, 0.55f},
                        {"control", rig.garage().CtrlBars, 0.4f, 0.44f},
                        {"nitro, not limited to 1", rig.garage().N2oBars, 1.0f, 1.1f}};
    for (const auto& r : rows) {
        ASSERT_EQ(r.bars.size(), 2u) << r.name;
        EXPECT_FLOAT_EQ(r.bars[1]->fillAmount, r.now) << r.name;
        EXPECT_FLOAT_EQ(r.bars[0]->fillAmount, r.next) << r.name;
    }
}

TEST(VehicleMenuManager, BrowsingWrapsBothWaysAndSelectsTheTruckInMemoryOnly) {
    GarageRig rig;
    rig.Tap("PreviousButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 5);
    EXPECT_EQ(rig.saved().CurrentSelectedVehicle, 1);
    rig.Run(1.6);
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 1);
    EXPECT_EQ(rig.garage().shownCar(), 1);
}

TEST(VehicleMenuManager, ASecondPressWithinTheLockIsIgnoredAndAcceptedAfterEvenMidAnimation) {
    GarageRig rig;
    rig.garage().speed = 0.5f;  // a drive-off much longer than the lock
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    rig.Run(1.0);
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    rig.Run(0.6);
    ASSERT_TRUE(rig.garage().changing());
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 3);
}

TEST(VehicleMenuManager, TheOutgoingTruckDrivesToTheTargetThenParksAndTheNextOneShows) {
    GarageRig rig;
    const Vector3 target = rig.garage().target->transform().position();
    rig.Tap("NextButton");
    // The prices and buttons change at once; the truck drives off first.
    EXPECT_TRUE(rig.Shown("BuyButton"));
    EXPECT_TRUE(rig.Shown("CarLock"));
    EXPECT_EQ(rig.Text("BuyPrice"), "2500");
    EXPECT_EQ(rig.garage().UpgradePrice->text, "700");  // written for a locked truck too
    EXPECT_TRUE(rig.Truck(1).activeSelf());
    EXPECT_FALSE(rig.Truck(2).activeSelf());
    const float start = Vector3::Distance(rig.Truck(1).transform().position(), target);
    rig.engine.Step(0.1);
    const float after = Vector3::Distance(rig.Truck(1).transform().position(), target);
    EXPECT_NEAR(start - after, rig.garage().speed * 0.1f, 1e-3f);
    rig.Run(2.0);
    EXPECT_FALSE(rig.garage().changing());
    EXPECT_FALSE(rig.Truck(1).activeSelf());
    EXPECT_EQ(rig.Truck(1).transform().position(), VehicleMenuManager::kParking);
    EXPECT_TRUE(rig.Truck(2).activeSelf());
    EXPECT_TRUE(Checked(rig.Truck(2).GetComponent<Animator>()).enabled);
}

// A truck shown again stands at its own showroom spot, so its next drive-off ends within the
// lock; a drive-off that outlasts the lock (a slow designer speed) or the garage's closing
// ends when the next change starts. Browsing at every chance never shows two trucks at once.
TEST(VehicleMenuManager, OnlyOneTruckIsEverOnShowBrowsingAtEveryChanceThenClosingAndReopening) {
    for (const float speed : {0.0f, 0.5f}) {
        GarageRig rig;
        if (speed > 0) rig.garage().speed = speed;
        std::vector<Vector3> spots;
        for (int n = 1; n <= 5; ++n) spots.push_back(rig.Truck(n).transform().position());
        auto onShow = [&] {
            std::vector<int> shown;
            for (int n = 1; n <= 5; ++n)
                if (rig.Truck(n).activeSelf()) shown.push_back(n);
            return shown;
        };
        // Truck 1 out and back: it is at its own spot again, not where it was parked.
        rig.Tap("NextButton");
        rig.Run(1.6);
        rig.Tap("PreviousButton");
        rig.Run(1.6);
        ASSERT_EQ(onShow(), std::vector<int>{1}) << speed;
        EXPECT_EQ(rig.Truck(1).transform().position(), spots[0]) << speed;
        if (speed == 0) {
            rig.Tap("NextButton");
            rig.Run(1.5);
            EXPECT_EQ(onShow(), std::vector<int>{2}) << "the drive-off ended within the lock";
        }
        for (int frame = 0; frame < 400; ++frame) {
            rig.Press("NextButton");
            rig.engine.Step(0.02);
            ASSERT_LE(onShow().size(), 1u) << "frame " << frame << ", speed " << speed;
        }
        rig.Tap("BackButton");
        rig.Tap("Level1");
        const int selected = rig.profile().CurrentSelectedVehicle;
        EXPECT_EQ(onShow(), std::vector<int>{selected}) << speed;
        EXPECT_EQ(rig.Truck(selected).transform().position(), spots[static_cast<std::size_t>(selected - 1)]) << speed;
    }
}

TEST(VehicleMenuManager, BuyingChargesGoldAndUpgradingChargesCashEachSaved) {
    GarageRig rig;
    rig.profile().PlayerGold = 3000;
    rig.Tap("NextButton");
    rig.Tap("BuyButton");
    ASSERT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::CAR_UNLOCK_POPUP)});
    EXPECT_EQ(rig.Text("RequiredCoins"), "2500");
    rig.Tap("ConfirmButton");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
    auto saved = rig.saved();
    EXPECT_EQ(saved.PlayerGold, 500);
    EXPECT_EQ(saved.PlayerCash, 2000);
    EXPECT_FALSE(saved.CarsList[1].isLocked);
    EXPECT_EQ(rig.Text("GoldText"), "500");
    EXPECT_TRUE(rig.Shown("UpgradeButton"));
    EXPECT_FALSE(rig.Shown("CarLock"));

    rig.Tap("UpgradeButton");
    ASSERT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::CAR_UPGRADE_POPUP)});
    EXPECT_EQ(rig.Text("RequiredCash"), "700");
    rig.Tap("ConfirmButton");
    saved = rig.saved();
    EXPECT_EQ(saved.PlayerGold, 500);
    EXPECT_EQ(saved.PlayerCash, 1300);
    EXPECT_EQ(saved.CarsList[1].UpgradeLevel, 1);
    EXPECT_EQ(rig.Text("CashText"), "1300") << "the cash paid shows at once";
    EXPECT_FLOAT_EQ(saved.CarsList[1].Speed, 132.0f);
    EXPECT_EQ(saved.CarsList[1].UpgradePrice, 700);
    const AnalyticsEvent unlock{"Unlock", {{"CarId", "2"}}}, upgrade{"Upgrade", {{"CarId", "2"}}};
    const auto& ev = rig.events();
    EXPECT_NE(std::find(ev.begin(), ev.end(), unlock), ev.end());
    EXPECT_NE(std::find(ev.begin(), ev.end(), upgrade), ev.end());
}

TEST(VehicleMenuManager, TheFifthUpgradeSetsFullyUpgradedAndSwapsTheButtons) {
    GarageRig rig;
    auto& car = rig.profile().CarsList[0];
    car.UpgradeLevel = 4;
    const float speed = car.Speed;
    rig.garage().upgrade();
    EXPECT_TRUE(rig.saved().CarsList[0].isFullyUpgraded);
    EXPECT_EQ(rig.saved().CarsList[0].UpgradeLevel, 5);
    EXPECT_FLOAT_EQ(car.Speed, speed + speed * 10 / 100);
    EXPECT_FALSE(rig.Shown("UpgradeButton"));
    EXPECT_TRUE(rig.Shown("FullyUpgraded"));
}

TEST(VehicleMenuManager, FiveUpgradesMultiplyAStatBy1_61051) {
    GarageRig rig;
    rig.profile().PlayerCash = 100000;
    rig.profile().CarsList[0].Speed = 100;
    for (int i = 0; i < 5; ++i) rig.garage().upgrade();
    EXPECT_NEAR(rig.profile().CarsList[0].Speed, 161.051f, 1e-3f);
    EXPECT_EQ(rig.profile().PlayerCash, 100000 - 5 * 500);
}

// A browsed locked truck is the selected one: play opens its unlock pop-up, or out of cash.
TEST(VehicleMenuManager, PlayOnABrowsedLockedTruckOpensItsUnlockOrOutOfCashPopup) {
    struct Case {
        const char* name;
        int gold;
        S popup;
    };
    for (const Case c : {Case{"enough gold", 2500, S::CAR_UNLOCK_POPUP}, Case{"too little", 2499, S::OUT_OF_CASH}}) {
        GarageRig rig;
        rig.profile().PlayerGold = c.gold;
        rig.Tap("NextButton");
        rig.Tap("PlayButton");
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(c.popup)}) << c.name;
        EXPECT_TRUE(rig.drivingLoads.empty()) << c.name;
    }
}

TEST(VehicleMenuManager, TheFreeCoinsVideoClearsThePurposesAndAsksThePolicy) {
    GarageRig rig;
    AdsManager::isUnLockLevel = AdsManager::isRevive = true;
    rig.Tap("FreeCoinsButton");
    EXPECT_FALSE(AdsManager::isUnLockLevel || AdsManager::isRevive);
    EXPECT_EQ(rig.ads->Count("ResetBols"), 1);
    EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), 1);
    EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"ShowRewardedAdd", {{"Positon", "Garage"}}}));
}

// Missing designer links are skipped: the rest of the garage still works.
TEST(VehicleMenuManager, MissingLinksAreSkipped) {
    GarageRig rig(false);
    rig.Open();
    auto& g = rig.garage();
    g.carLock = nullptr;
    g.BuyPrice = nullptr;
    g.SpeedBars[1] = nullptr;
    g.GarageCars[1] = nullptr;
    g.target = nullptr;
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    rig.Tap("Level1");
    rig.Tap("NextButton");
    rig.Run(0.1);
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    EXPECT_TRUE(rig.Shown("BuyButton"));
    // Everything after the missing links was still done.
    EXPECT_EQ(g.UpgradePrice->text, "700");
    EXPECT_FLOAT_EQ(g.SpeedBars[0]->fillAmount, (120 + 12.0f) / 220);
    EXPECT_FLOAT_EQ(g.N2oBars[1]->fillAmount, 30.0f / 100);
    EXPECT_FALSE(g.changing());
    EXPECT_FALSE(rig.Truck(1).activeSelf());  // parked without a target to drive to
}

}  // namespace
}  // namespace kh::test
