#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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
    for (auto [row, stat] :
         {std::pair{"SpeedBars", "SPEED"}, {"AccBars", "ACCELERATION"}, {"CtrlBars", "CONTROL"}, {"N2oBars", "NITRO"}})
        EXPECT_EQ(Checked(rig.ChildOf(row, "Name").GetComponent<kh::Text>()).text, stat) << row;
}

// Behind the other menus the menu scene's showroom shows the selected truck; the garage shows
// its own trucks there, so the showroom's steps aside while it is open.
TEST(VehicleMenuManager, TheShowroomsTruckStandsBehindEveryMenuButTheGarage) {
    GarageRig rig(false);
    rig.Open();
    for (const char* next : {"PlayButton", "LevelCampaignButton", "Level1", "BackButton"}) {
        const bool garage = rig.nav().currentMenuName == MenuNames::VEHICLE_MENU;
        EXPECT_EQ(rig.Shown("Display1"), !garage) << static_cast<int>(rig.nav().currentMenuName);
        EXPECT_EQ(rig.Truck(1).activeInHierarchy(), garage) << static_cast<int>(rig.nav().currentMenuName);
        rig.Tap(next);
        rig.engine.Step(0.02);
    }
    EXPECT_EQ(rig.nav().currentMenuName, MenuNames::ENVIORNMENT_SELECTION);
    EXPECT_TRUE(rig.Shown("Display1"));
}

// A file naming a truck past the list (edited or damaged) opens on the last truck bought, else
// the first, and its play button still loads the level.
TEST(VehicleMenuManager, ASelectionPastTheTrucksOpensOnTheLastBoughtAndPlays) {
    struct Case {
        std::int32_t selected, lastBought;
        int opened;
    };
    for (const Case c : {Case{0, 1, 1}, Case{6, 0, 1}, Case{std::numeric_limits<std::int32_t>::min(), 1, 1},
                         Case{std::numeric_limits<std::int32_t>::max(), 2, 2}}) {
        GarageRig rig(false);
        rig.Open();
        rig.profile().CarsList[1].isLocked = false;
        rig.profile().CurrentSelectedVehicle = c.selected;
        rig.profile().LastUnlockedVehicle = c.lastBought;
        rig.Tap("PlayButton");
        rig.Tap("LevelCampaignButton");
        rig.Tap("Level1");
        EXPECT_EQ(rig.profile().CurrentSelectedVehicle, c.opened) << c.selected;
        EXPECT_TRUE(rig.Truck(c.opened).activeSelf()) << c.selected;
        rig.Press("PlayButton");
        for (int i = 0; i < 12; ++i) rig.engine.Step(0.02);
        EXPECT_EQ(rig.drivingLoads, std::vector<std::string>{MConstants::OffCityEnv}) << c.selected;
        EXPECT_EQ(rig.saved().CurrentSelectedVehicle, c.opened) << c.selected;
    }
}

// Buy for a locked truck (whatever its upgrade flag says), upgrade for an owned one that can
// still be upgraded, the fully-upgraded sign for one that cannot.
TEST(VehicleMenuManager, TheButtonsFollowTheSelectedTrucksLockAndUpgradeState) {
    struct Case {
        bool locked, fully;
        bool buy, upgrade, fullySign;
    };
    GarageRig rig;
    auto& car = rig.profile().CarsList[0];
    for (const Case c : {Case{true, false, true, false, false}, Case{true, true, true, false, false},
                         Case{false, false, false, true, false}, Case{false, true, false, false, true}}) {
        car.isLocked = c.locked;
        car.isFullyUpgraded = c.fully;
        rig.garage().refreshContent();
        const std::string row = std::string(c.locked ? "locked" : "owned") + (c.fully ? ", fully upgraded" : "");
        EXPECT_EQ(rig.Shown("BuyButton"), c.buy) << row;
        EXPECT_EQ(rig.Shown("CarLock"), c.locked) << row;
        EXPECT_EQ(rig.Shown("UpgradeButton"), c.upgrade) << row;
        EXPECT_EQ(rig.Shown("FullyUpgraded"), c.fullySign) << row;
    }
}

// Speed 110 of 220: the bar of the value now is half full, the one after an upgrade 0.55.
TEST(VehicleMenuManager, BarsShowTheStatNowAtIndexOneAndAfterAnUpgradeElsewhere) {
    GarageRig rig;
    auto& car = rig.profile().CarsList[0];
    car.Speed = 110;
    car.Acceleration = 25;
    car.Control = 40;
    car.N2O = 100;
    // The stats were written straight into the profile, so the bars have to be redrawn by hand.
    rig.garage().refreshContent();
    struct Row {
        const char* name;
        std::vector<Ref<Image>>& bars;
        float now, next;
    };
    // The full bar stands for 220, 50, 100 and 100 in turn. An upgrade adds a tenth: control 40 of
    // 100 gives 0.4 now and 44 of 100, or 0.44, after it.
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

// Forward round the five trucks and back again, each change run to its end: the browsed truck
// is selected at once (in memory only), then shown alone at its own showroom spot, and the one
// it replaced is parked.
TEST(VehicleMenuManager, BrowsingWalksRoundAllFiveBothWaysShowingOneTruckAtATime) {
    GarageRig rig;
    std::vector<Vector3> spots;
    for (int n = 1; n <= 5; ++n) spots.push_back(rig.Truck(n).transform().position());
    struct Walk {
        const char* button;
        int order[5];
    };
    int from = 1;
    for (const Walk& w : {Walk{"NextButton", {2, 3, 4, 5, 1}}, Walk{"PreviousButton", {5, 4, 3, 2, 1}}}) {
        for (int n : w.order) {
            rig.Tap(w.button);
            EXPECT_EQ(rig.profile().CurrentSelectedVehicle, n) << w.button;
            EXPECT_EQ(rig.garage().shownCar(), n) << w.button;
            rig.Run(1.5);
            for (int i = 0; i < 500 && rig.garage().changing(); ++i) rig.Run(0.02);
            ASSERT_FALSE(rig.garage().changing()) << w.button << " to " << n;
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(rig.Truck(k).activeSelf(), k == n) << w.button << " to " << n << ": truck " << k;
            EXPECT_EQ(rig.Truck(n).transform().position(), spots[static_cast<std::size_t>(n - 1)]) << "truck " << n;
            EXPECT_EQ(rig.Truck(from).transform().position(), VehicleMenuManager::kParking) << "truck " << from;
            from = n;
        }
    }
    EXPECT_EQ(rig.saved().CurrentSelectedVehicle, 1) << "browsing saves nothing";
    rig.Tap("NextButton");
    EXPECT_EQ(rig.saved().CurrentSelectedVehicle, 1);
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
}

TEST(VehicleMenuManager, ASecondPressWithinTheLockIsIgnoredAndAcceptedAfterEvenMidAnimation) {
    GarageRig rig;
    rig.garage().speed = 0.5f;  // a drive-off much longer than the lock
    rig.Tap("NextButton");
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    rig.Run(1.44);
    rig.Tap("NextButton");  // 1.46 s after the first
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    rig.Run(0.04);
    ASSERT_TRUE(rig.garage().changing());  // 1.52 s after the first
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
    // It parks in the first frame that begins within 2 units of the target.
    rig.garage().speed = 1;  // 0.02 units a frame
    float last = 0;
    for (int i = 0; i < 1000 && rig.garage().changing(); ++i) {
        last = Vector3::Distance(rig.Truck(1).transform().position(), target);
        rig.engine.Step(0.02);
    }
    EXPECT_LT(last, 2.0f);
    EXPECT_GE(last, 2.0f - 0.021f);
    EXPECT_FALSE(rig.garage().changing());
    EXPECT_FALSE(rig.Truck(1).activeSelf());
    EXPECT_EQ(rig.Truck(1).transform().position(), VehicleMenuManager::kParking);
    EXPECT_TRUE(rig.Truck(2).activeSelf());
    EXPECT_TRUE(Checked(rig.Truck(2).GetComponent<Animator>()).enabled);
}

// Closing leaves the shown truck at the drive-off target, hidden; opening again lifts a
// browse lock still held from before.
TEST(VehicleMenuManager, ClosingParksTheShownTruckAtTheTargetAndReopeningLiftsTheLock) {
    GarageRig rig;
    const Vector3 target = rig.garage().target->transform().position();
    rig.Tap("NextButton");
    rig.Run(1.5);
    for (int i = 0; i < 500 && rig.garage().changing(); ++i) rig.Run(0.02);
    ASSERT_TRUE(rig.Truck(2).activeSelf());
    rig.Tap("BackButton");
    EXPECT_FALSE(rig.Truck(2).activeSelf());
    EXPECT_LT(Vector3::Distance(rig.Truck(2).transform().position(), target), 1e-4f);

    rig.Tap("Level1");
    rig.Tap("NextButton");
    ASSERT_EQ(rig.profile().CurrentSelectedVehicle, 3);
    rig.Tap("BackButton");
    rig.Tap("Level1");
    rig.Tap("NextButton");  // 0.06 s after the last press
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 4);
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
    // Starting at level 4 makes the next upgrade the fifth. It is called directly, without the
    // pop-up.
    car.UpgradeLevel = 4;
    const float speed = car.Speed;
    rig.garage().upgrade();
    EXPECT_TRUE(rig.saved().CarsList[0].isFullyUpgraded);
    EXPECT_EQ(rig.saved().CarsList[0].UpgradeLevel, 5);
    // `car` refers to the profile's own entry and so shows the new speed, while `speed` kept the
    // old one.
    EXPECT_FLOAT_EQ(car.Speed, speed + speed * 10 / 100);
    EXPECT_FALSE(rig.Shown("UpgradeButton"));
    EXPECT_TRUE(rig.Shown("FullyUpgraded"));
}

TEST(VehicleMenuManager, FiveUpgradesMultiplyEachStatBy1_61051) {
    GarageRig rig;
    rig.profile().PlayerCash = 100000;
    auto& car = rig.profile().CarsList[0];
    car.Speed = 100, car.Acceleration = 20, car.Control = 50, car.N2O = 10;
    for (int i = 0; i < 5; ++i) rig.garage().upgrade();
    EXPECT_NEAR(car.Speed, 161.051f, 1e-3f);
    EXPECT_NEAR(car.Acceleration, 20 * 1.61051f, 1e-3f);
    EXPECT_NEAR(car.Control, 50 * 1.61051f, 1e-3f);
    EXPECT_NEAR(car.N2O, 10 * 1.61051f, 1e-3f);
    EXPECT_EQ(rig.profile().PlayerCash, 100000 - 5 * 500);
}

// A browsed locked truck is the selected one: play opens its unlock pop-up, or out of cash.
TEST(VehicleMenuManager, PlayOnABrowsedLockedTruckOpensItsUnlockOrOutOfCashPopup) {
    struct Case {
        const char* name;
        int gold;
        S popup;
    };
    // Truck 2 costs 2500, so the two cases sit on either side of the limit: the exact price is
    // enough, one less is not.
    for (const Case c : {Case{"enough gold", 2500, S::CAR_UNLOCK_POPUP}, Case{"too little", 2499, S::OUT_OF_CASH}}) {
        GarageRig rig;
        rig.profile().PlayerGold = c.gold;
        rig.Tap("NextButton");
        rig.Tap("PlayButton");
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(c.popup)}) << c.name;
        // No driving scene may have been loaded in either case.
        EXPECT_TRUE(rig.drivingLoads.empty()) << c.name;
    }
}

TEST(VehicleMenuManager, TheFreeCoinsVideoClearsThePurposesAndAsksThePolicy) {
    GarageRig rig;
    // Both flags are set beforehand, so the test shows that the tap clears them.
    AdsManager::isUnLockLevel = AdsManager::isRevive = true;
    rig.Tap("FreeCoinsButton");
    EXPECT_FALSE(AdsManager::isUnLockLevel || AdsManager::isRevive);
    EXPECT_EQ(rig.ads->Count("ResetBols"), 1);
    EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), 1);
    EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"ShowRewardedAdd", {{"Positon", "Garage"}}}));
}

// Missing designer links are skipped: the rest of the garage still works.
TEST(VehicleMenuManager, MissingLinksAreSkipped) {
    // The garage stays closed at first, so the links can be cut before it opens. Opening and
    // browsing then both run with null links.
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
    // A tenth of a second is enough here: without a target there is no drive-off to wait for.
    rig.Run(0.1);
    EXPECT_EQ(rig.profile().CurrentSelectedVehicle, 2);
    EXPECT_TRUE(rig.Shown("BuyButton"));
    // Everything after the missing links was still done.
    EXPECT_EQ(g.UpgradePrice->text, "700");
    // Truck 2 has speed 120, so the bar after an upgrade shows 132 / 220 = 0.6, although its
    // neighbour at index 1 is null.
    EXPECT_FLOAT_EQ(g.SpeedBars[0]->fillAmount, (120 + 12.0f) / 220);
    EXPECT_FLOAT_EQ(g.N2oBars[1]->fillAmount, 30.0f / 100);
    EXPECT_FALSE(g.changing());
    EXPECT_FALSE(rig.Truck(1).activeSelf());  // parked without a target to drive to
}

}  // namespace
}  // namespace kh::test
