/*
 * Drives the menu's pop-ups and checks the texts they fill in, the money and rank they pay out,
 * and what reaches the stored profile. Most tests build a MenuRig, open it, change the live
 * profile or a field of the pop-up, and only then show the pop-up, since its texts are read right
 * after it opens. rig.profile() is the live profile and rig.saved() the stored one, so the two can
 * differ until something saves. Flags such as OutOfCashMenu::isCarBuy are static and outlive a
 * rig, so a test that depends on one sets it first.
 */
#include <gtest/gtest.h>

#include "menu/CongratsPopup.h"
#include "menu/LevelUpMenuManager.h"
#include "menu/MenuRig.h"
#include "menu/NoVideoAlertDialogManager.h"
#include "menu/RateUIMenuManager.h"
#include "platform/Application.h"
#include "support/Checked.h"

namespace kh::test {
namespace {

using S = SubMenuNames;

// With 1200 gold, the truck at 3000 leaves 1800 missing and the environment at 5000 leaves 3800.
// Both prices are set in both cases, so reading the wrong item would show the other number.
TEST(MenuPopups, OutOfCashShowsTheGoldAndTheShortfallOfTheTruckOrTheEnvironment) {
    struct Case {
        const char* name;
        bool carBuy;
    };
    for (const Case c : {Case{"truck", true}, Case{"environment", false}}) {
        MenuRig rig;
        rig.Open();
        rig.profile().PlayerGold = 1200;
        rig.profile().CarsList[2].UnlockPrice = 3000;
        // Selections count from 1 and the lists from 0: vehicle 3 is CarsList[2], and environment
        // 2 is envioronmentList[1].
        rig.profile().CurrentSelectedVehicle = 3;
        rig.profile().envioronmentList[1].UnlockPrice = 5000;
        rig.profile().CurrentEnvironment = 2;
        // Set before the pop-up opens, because it decides whose price the shortfall is taken from.
        OutOfCashMenu::isCarBuy = c.carBuy;
        rig.nav().showSubMenu(S::OUT_OF_CASH);
        EXPECT_EQ(rig.Text("MissingCoins"), c.carBuy ? "1800" : "3800") << c.name;
        EXPECT_EQ(rig.Text("TotalCoins"), "1200") << c.name;
        EXPECT_EQ(rig.Text("HaveCaption"), "YOU HAVE");
        EXPECT_EQ(rig.Text("MissingCaption"), "STILL MISSING");
        EXPECT_TRUE(rig.Shown("GoldSign") && !rig.Shown("CashSign")) << c.name;
    }
}

// Short of money, the pop-up offers free gold: its offer asks for a video with no purpose set.
TEST(MenuPopups, OutOfCashLeadsToTheFreeGoldOfferAndItsVideo) {
    MenuRig rig;
    rig.Open();
    OutOfCashMenu::isCarBuy = true;
    rig.nav().showSubMenu(S::OUT_OF_CASH);
    // The button is looked up under its own pop-up, so a button of the same name elsewhere in the
    // menu cannot be pressed instead.
    ASSERT_TRUE(Checked(rig.ChildOf("OutOfCash", "FreeGoldButton").GetComponent<Button>()).Press());
    EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::FREE_GOLD_POPUP)});
    // Starts as true so that the last check proves the offer cleared it; left set, the video would
    // still be marked as one that unlocks a level.
    AdsManager::isUnLockLevel = true;
    // Drops the calls made while the menu opened, so the exact list below holds only those of the
    // tap.
    rig.ads->calls.clear();
    rig.Tap("WatchVideoButton");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
    EXPECT_EQ(rig.ads->calls, (std::vector<std::string>{"ResetBols", "ShowRewardedAdd"}));
    EXPECT_FALSE(AdsManager::isUnLockLevel);
}

// Upgrades are paid with cash: the pop-up shows the cash and what is missing of it, whatever
// the last gold shortfall left in isCarBuy, and the next gold shortfall shows gold again.
TEST(MenuPopups, OutOfCashForAnUpgradeShowsTheCashAndTheCashMissing) {
    MenuRig rig;
    rig.Open();
    auto& p = rig.profile();
    // The amounts keep the two currencies apart: cash lacks 1000 - 300 = 700, gold lacks 3000 -
    // 1200 = 1800.
    p.PlayerGold = 1200;
    p.PlayerCash = 300;
    p.CurrentSelectedVehicle = 3;
    p.CarsList[2].UnlockPrice = 3000;
    p.CarsList[2].UpgradePrice = 1000;
    // The truck is owned while its upgrade is asked for and locked again before its purchase is,
    // so each call meets the state it is meant for.
    p.CarsList[2].isLocked = false;
    OutOfCashMenu::isCarBuy = true;
    rig.nav().openCarUpGradePopup();
    ASSERT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::OUT_OF_CASH)});
    EXPECT_EQ(rig.Text("TotalCoins"), "300");
    EXPECT_EQ(rig.Text("MissingCoins"), "700");
    EXPECT_TRUE(rig.Shown("CashSign") && !rig.Shown("GoldSign"));
    rig.nav().CloseSubMenu();
    p.CarsList[2].isLocked = true;
    // The test does not touch isCarBuy again here; opening the purchase has to bring back the gold
    // figures by itself.
    rig.nav().openCarUnlockPopup();
    EXPECT_EQ(rig.Text("TotalCoins"), "1200");
    EXPECT_EQ(rig.Text("MissingCoins"), "1800");
    EXPECT_TRUE(rig.Shown("GoldSign") && !rig.Shown("CashSign"));
}

// The pop-up shows the rank to come, 4 + 1 = 5, and the claim stores that rank. The gold is the
// new profile's 500 plus the reward of 75.
TEST(MenuPopups, TheLevelUpPopupAtRankFourShowsFiveAndItsClaimRaisesTheRankAndPays) {
    MenuRig rig;
    rig.Open();
    rig.profile().Rank = 4;
    // A reward the scene sets, not the default.
    auto& popup =
        Checked(rig.nav().subMenusList[static_cast<std::size_t>(S::LEVEL_UP)]->GetComponent<LevelUpMenuManager>());
    popup.Reward = 75;
    rig.nav().showSubMenu(S::LEVEL_UP);
    EXPECT_EQ(rig.Text("NewRank"), "5");
    EXPECT_EQ(rig.Text("Reward"), "75");
    rig.Tap("ClaimButton");
    const auto saved = rig.saved();
    EXPECT_EQ(saved.Rank, 5);
    EXPECT_EQ(saved.PlayerGold, 575);
    EXPECT_EQ(rig.Text("RankText"), "5");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
}

TEST(MenuPopups, CongratsPaysItsRewardOnEveryClaimAndSaves) {
    MenuRig rig;
    rig.Open();
    // The SubMenuNames value is also the pop-up's index in subMenusList, so the order of that list
    // and of the enum must agree.
    auto& popup = Checked(rig.nav().subMenusList[static_cast<std::size_t>(S::CONGRATS_POPUP)]->GetComponent<CongratsPopup>());
    popup.Reward = 120;
    rig.nav().showSubMenu(S::CONGRATS_POPUP);
    EXPECT_EQ(rig.Text("Reward"), "120");
    // Nothing limits the reward to one payment: two direct calls give 500 + 2 * 120 = 740, and the
    // button's claim adds another 120 for 860.
    popup.giveReward();
    popup.giveReward();
    EXPECT_EQ(rig.saved().PlayerGold, 740);
    // The pop-up's claim button pays, shows the new gold and closes it.
    rig.Tap("ClaimButton");
    EXPECT_EQ(rig.saved().PlayerGold, 860);
    EXPECT_EQ(rig.Text("GoldText"), "860");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
}

// Both prices are those the profile holds for the fourth truck, untouched by the test: 12000 gold
// to unlock and 1500 cash to upgrade.
TEST(MenuPopups, TheTruckPopupsShowThePriceOrTheUpgradePriceOfTheSelectedTruck) {
    MenuRig rig;
    rig.Open();
    rig.profile().CurrentSelectedVehicle = 4;
    rig.nav().showSubMenu(S::CAR_UNLOCK_POPUP);
    EXPECT_EQ(rig.Text("RequiredCoins"), "12000");
    rig.nav().showSubMenu(S::CAR_UPGRADE_POPUP);
    EXPECT_EQ(rig.Text("RequiredCash"), "1500");
}

// A menu with a hand-built rate dialog of two panels, UI1 for the question and UI2 for the request
// to rate. Construction leaves the dialog open, so a test starts at the question.
struct RateRig {
    MenuRig rig;
    RateUIMenuManager* rate = nullptr;
    RateRig() {
        rig.Open();
        rig.engine.Build([&] {
            auto& dialog = GameObject::Create("RateDialog");
            // Kept inactive while it is built: opening the dialog chooses between UI1 and UI2, so
            // both must be linked before it is activated.
            dialog.SetActive(false);
            rate = &dialog.AddComponent<RateUIMenuManager>();
            rate->UI1 = &GameObject::Create("Enjoying", &dialog.transform());
            rate->UI2 = &GameObject::Create("PleaseRate", &dialog.transform());
        });
        rate->gameObject().SetActive(true);
    }
};

// enjoyingGame swaps the panels; RateUSURL then closes the dialog, sets isRateUSDone in the live
// profile and opens the store page.
TEST(MenuPopups, TheRateDialogAsksThenRatesOpensTheStorePageAndRemembersTheAnswer) {
    RateRig r;
    EXPECT_TRUE(r.rate->UI1->activeSelf());
    EXPECT_FALSE(r.rate->UI2->activeSelf());
    r.rate->enjoyingGame();
    EXPECT_FALSE(r.rate->UI1->activeSelf());
    EXPECT_TRUE(r.rate->UI2->activeSelf());
    r.rate->RateUSURL();
    EXPECT_FALSE(r.rate->gameObject().activeSelf());
    EXPECT_TRUE(r.rig.profile().isRateUSDone);
    EXPECT_FALSE(r.rig.saved().isRateUSDone);  // kept for the next save
    EXPECT_EQ(r.rig.engine.app().openedUrls, std::vector<std::string>{MConstants::RATE_US});
    // Opened again it starts from the question.
    r.rate->gameObject().SetActive(true);
    EXPECT_TRUE(r.rate->UI1->activeSelf());
    EXPECT_FALSE(r.rate->UI2->activeSelf());
}

// closeRateUs only closes the dialog, so the question may come again, while NeverShoRateUS also
// sets isRateUSDone. Neither opens a page.
TEST(MenuPopups, LaterAsksAgainAndNeverRemembersWithoutOpeningAnything) {
    RateRig r;
    r.rate->closeRateUs();
    EXPECT_FALSE(r.rate->gameObject().activeSelf());
    EXPECT_FALSE(r.rig.profile().isRateUSDone);
    r.rate->gameObject().SetActive(true);
    r.rate->NeverShoRateUS();
    EXPECT_FALSE(r.rate->gameObject().activeSelf());
    EXPECT_TRUE(r.rig.profile().isRateUSDone);
    EXPECT_TRUE(r.rig.engine.app().openedUrls.empty());
}

// The component sits on the inner panel, yet its OK button has to remove the root above it, not
// just the panel.
TEST(MenuPopups, TheNoVideoNoticeRemovesItsWholeObject) {
    Engine engine;
    NoVideoAlertDialogManager* notice = nullptr;
    GameObject* root = nullptr;
    engine.Build([&] {
        root = &GameObject::Create("NoVideoNotice");
        auto& inner = GameObject::Create("Panel", &root->transform());
        notice = &inner.AddComponent<NoVideoAlertDialogManager>();
    });
    // A Ref turns false once its object is destroyed, whereas the raw pointer could not be tested
    // after that.
    Ref<GameObject> kept = root;
    notice->okButtonClicked();
    // The check waits for one frame, so the removal may be deferred until the end of it.
    engine.Step(0.02);
    EXPECT_FALSE(kept);
}

// A pop-up with missing links still opens and its buttons still work.
TEST(MenuPopups, MissingLabelsAreSkipped) {
    MenuRig rig;
    rig.Open();
    auto& levelUp = Checked(rig.nav().subMenusList[static_cast<std::size_t>(S::LEVEL_UP)]->GetComponent<LevelUpMenuManager>());
    // Only this link is cut. The rank text still has to read 1 + 1 = 2, and the claim still has to
    // store rank 2.
    levelUp.requiredCoins = nullptr;
    rig.nav().showSubMenu(S::LEVEL_UP);
    EXPECT_EQ(rig.Text("NewRank"), "2");  // filled after the missing one
    rig.Tap("ClaimButton");
    EXPECT_EQ(rig.saved().Rank, 2);
}

}  // namespace
}  // namespace kh::test
